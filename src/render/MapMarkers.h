#pragma once
// The spawn and the players of one dimension as the web map and the window's Map view
// show them: each with a name and a block position (x east, y up, z south).

#include <optional>
#include <string>
#include <vector>

struct MapMarker {
    std::string name;
    double x = 0;
    double y = 0;
    double z = 0;
};

struct MapMarkers {
    std::optional<MapMarker> spawn;
    std::vector<MapMarker> players;
};
