/*
 * Checks how markers pass from a WebMapDescription through describeMap into JSON text, and from
 * there through mapScript into a script assignment. Both tests parse the text back and compare
 * values, so spacing and key order do not matter. The second also searches the raw script for
 * characters that parsing would hide.
 */
#include "render/web/WebPage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

WebMapDescription describedWith(MapMarkers markers) {
    WebMapDescription description;
    description.world = "World";
    description.markers = std::move(markers);
    return description;
}

TEST(WebPageMarkers, MapJsonHoldsTheSpawnAndPlayersGiven) {
    MapMarkers markers;
    markers.spawn = MapMarker{"Spawn", 8, 74, 8};
    markers.players = {{"Alex", 100.5, 64, -200.5}};
    const json document = json::parse(describeMap(describedWith(markers)));
    EXPECT_EQ(document.at("spawn"), json({{"name", "Spawn"}, {"x", 8.0}, {"y", 74.0}, {"z", 8.0}}));
    EXPECT_EQ(document.at("players"), json::array({{{"name", "Alex"}, {"x", 100.5}, {"y", 64.0}, {"z", -200.5}}}));

    // Without markers both keys remain, spawn as null and players as an empty array, so at() does
    // not throw here.
    const json none = json::parse(describeMap(describedWith({})));
    EXPECT_TRUE(none.at("spawn").is_null());
    EXPECT_EQ(none.at("players"), json::array());
}

TEST(WebPageMarkers, NoNameEndsTheScriptOfMapJs) {
    MapMarkers markers;
    // U+2028 and U+2029 may stand raw in JSON, but older JavaScript takes them as line ends inside
    // a string literal.
    const std::string names[] = {"</script><b>x</b>", "<img src=x onerror=alert(1)>", "<!-- a",
                                 "line\u2028break\u2029"};
    for (const std::string& name : names) markers.players.push_back({name, 0, 0, 0});
    const std::string mapJson = describeMap(describedWith(markers));
    const std::string script = mapScript(mapJson);
    EXPECT_EQ(script.find('<'), std::string::npos) << script;
    EXPECT_EQ(script.find("\u2028"), std::string::npos);
    EXPECT_EQ(script.find("\u2029"), std::string::npos);
    // The value assigned is the same JSON, escapes and all.
    const std::string prefix = "window.cartoluxMap = ";
    // rfind from position 0 can match only at the very start, which makes this a prefix test.
    ASSERT_EQ(script.rfind(prefix, 0), 0u);
    ASSERT_EQ(script.substr(script.size() - 2), ";\n");
    const json value = json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 2));
    EXPECT_EQ(value, json::parse(mapJson));
    for (std::size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(value.at("players").at(i).at("name"), names[i]);
}

} // namespace
