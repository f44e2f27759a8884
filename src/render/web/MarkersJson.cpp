/*
 * Turns the spawn and players into JSON and back. Writing sets both keys even when there is
 * nothing to show, while reading passes each entry through readMarker, which yields a marker only
 * if the name and all three coordinates pass their checks.
 */
#include "render/web/MarkersJson.h"

#include <cmath>

namespace {

using nlohmann::json;

// The coordinate range of Minecraft worlds, the border at 30 million blocks included.
constexpr double maxCoordinate = 30'000'000;

json markerJson(const MapMarker& marker) {
    return {{"name", marker.name}, {"x", marker.x}, {"y", marker.y}, {"z", marker.z}};
}

bool readCoordinate(const json& entry, const char* key, double& coordinate) {
    const auto found = entry.find(key);
    // The type is checked first because get<double>() throws on a text.
    if (found == entry.end() || !found->is_number()) return false;
    coordinate = found->get<double>();
    return std::isfinite(coordinate) && std::fabs(coordinate) <= maxCoordinate;
}

std::optional<MapMarker> readMarker(const json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto name = entry.find("name");
    if (name == entry.end() || !name->is_string()) return std::nullopt;
    MapMarker marker{name->get<std::string>()};
    if (!readCoordinate(entry, "x", marker.x) || !readCoordinate(entry, "y", marker.y) ||
        !readCoordinate(entry, "z", marker.z))
        return std::nullopt;
    return marker;
}

} // namespace

void addMarkersJson(json& document, const MapMarkers& markers) {
    // json(nullptr) gives both arms of the choice the same type and is written as null.
    document["spawn"] = markers.spawn ? markerJson(*markers.spawn) : json(nullptr);
    // Assigning an array first makes an empty player list come out as [] rather than null.
    json& players = document["players"] = json::array();
    for (const MapMarker& player : markers.players) players.push_back(markerJson(player));
}

MapMarkers readMarkersJson(const json& document) {
    MapMarkers markers;
    if (!document.is_object()) return markers;
    // An unusable spawn entry leaves the optional empty, just as null does.
    if (const auto spawn = document.find("spawn"); spawn != document.end()) markers.spawn = readMarker(*spawn);
    const auto players = document.find("players");
    if (players == document.end() || !players->is_array()) return markers;
    for (const json& entry : *players)
        if (std::optional<MapMarker> player = readMarker(entry)) markers.players.push_back(std::move(*player));
    return markers;
}
