/*
 * Checks which markers markersOf picks for one dimension out of a WorldPositions record. One set
 * of positions is queried once per dimension, and namesOf flattens the result to a list of names,
 * spawn first, so a single comparison covers presence and order.
 */
#include "world/DimensionMarkers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Minecraft;

namespace {

std::vector<std::string> namesOf(const MapMarkers& markers) {
    std::vector<std::string> names;
    if (markers.spawn) names.push_back(markers.spawn->name);
    for (const MapMarker& player : markers.players) names.push_back(player.name);
    return names;
}

TEST(DimensionMarkers, OnlyTheSpawnAndPlayersOfTheDimensionInRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    WorldPositions positions;
    positions.spawn = SpawnPoint{0, {8, 74, 8}};
    positions.players = {{"Alex", "a", 0, {100.5, 64, -200.5}},
                         {"Steve", "s", -1, {1, 2, 3}},
                         {"Lost", "l", 0, {nan, 64, 0}},
                         {"Beyond", "b", -1, {0, 64, 4e7}},
                         {"Ender", "e", 1, {0, 64, 0}}};
    struct Case {
        int dimension;
        std::vector<std::string> names;
    };
    // Lost has a NaN x and Beyond a z of 4e7, so both stay out although their dimensions 0 and -1
    // are queried. Dimension 7 holds nobody, which gives an empty list.
    const Case cases[] = {{0, {"Spawn", "Alex"}}, {-1, {"Steve"}}, {1, {"Ender"}}, {7, {}}};
    for (const Case& c : cases) EXPECT_EQ(namesOf(markersOf(positions, c.dimension)), c.names) << c.dimension;
    const MapMarkers overworld = markersOf(positions, 0);
    EXPECT_EQ(overworld.players[0].x, 100.5);
    EXPECT_EQ(overworld.players[0].z, -200.5);
    EXPECT_EQ(overworld.spawn->y, 74);
}

} // namespace
