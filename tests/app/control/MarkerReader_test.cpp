/*
 * Reads a world's markers through a MarkerReader, which is polled with take until a result is
 * there.
 */
#include "app/control/MarkerReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

const std::string demoWorld = std::string(CARTOLUX_TEST_DATA) + "/../../data/demo-world";

// Takes the reader's result, waiting up to ten seconds for it.
std::optional<MapMarkers> awaitMarkers(MarkerReader& reader) {
    for (int tries = 0; tries < 1000; ++tries) {
        if (std::optional<MapMarkers> markers = reader.take()) return markers;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

TEST(MarkerReader, HandsOverTheLatestReadOnce) {
    MarkerReader reader;
    EXPECT_FALSE(reader.take());
    reader.read("/no/such/world", 0);
    reader.read(demoWorld, -1); // the demo world's spawn is in the overworld
    reader.read(demoWorld, 0);
    const std::optional<MapMarkers> markers = awaitMarkers(reader);
    ASSERT_TRUE(markers);
    // Neither of the first two requests can yield a spawn, so finding one shows that the last
    // request's result was handed over.
    ASSERT_TRUE(markers->spawn);
    EXPECT_EQ(markers->spawn->x, 8);
    EXPECT_EQ(markers->spawn->z, 8);
    // Taking the result empties the reader.
    EXPECT_FALSE(reader.take());

    reader.read("/no/such/world", 0);
    const std::optional<MapMarkers> none = awaitMarkers(reader);
    ASSERT_TRUE(none);
    // An unreadable world still delivers a result, with nothing in it, so a caller can tell it
    // from a read that is not finished.
    EXPECT_FALSE(none->spawn);
    EXPECT_TRUE(none->players.empty());
}

} // namespace
