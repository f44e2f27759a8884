/*
 * Covers how markers get from world positions to the screen. placeMarkers turns them into pixel
 * positions and drops distant ones, and markerAt searches that result for the one near the
 * pointer. withoutOverlaps works separately on name boxes and decides which names are drawn.
 */
#include "app/control/MarkerPlaces.h"
#include "support/Viewports.h"

#include <gtest/gtest.h>

namespace {

TEST(MarkerPlaces, MarkersSitInTheMiddleOfTheirBlockAndTheSpawnComesLast) {
    MapMarkers markers;
    markers.spawn = MapMarker{"Spawn", 8, 74, 8};
    markers.players = {{"Alex", 100.9, 64, -200.2}, {"Far", 5000, 64, 0}, {"Steve", -0.5, 1, 0.5}};
    const std::vector<PlacedMarker> placed = placeMarkers(markers, viewportAt(800, 600, {0, 0}, 2), 200);
    ASSERT_EQ(placed.size(), 3u); // "Far" lies beyond the view and its margin
    EXPECT_EQ(placed[0].marker->name, "Alex");
    // The position is rounded down to its block and half a block is added: 100.9 gives 100.5, and
    // -200.2 gives block -201 with its middle at -200.5.
    EXPECT_DOUBLE_EQ(placed[0].screenX, 400 + 100.5 * 2); // block 100
    EXPECT_DOUBLE_EQ(placed[0].screenY, 300 - 200.5 * 2); // block -201
    EXPECT_EQ(placed[1].marker->name, "Steve");
    EXPECT_DOUBLE_EQ(placed[1].screenX, 400 - 0.5 * 2); // block -1
    EXPECT_TRUE(placed[2].spawn);
    EXPECT_DOUBLE_EQ(placed[2].screenX, 400 + 8.5 * 2);
}

TEST(MarkerPlaces, ThePointerFindsTheNearestMarkerWithinTheRadius) {
    MapMarkers markers;
    markers.players = {{"A", 0, 0, 0}, {"B", 4, 0, 0}};
    // Centring on 0.5, 0.5 puts A at pixel 400, 300 and B at 404, 300, so both lie within the
    // radius of the pointers at 401 and 403.
    const std::vector<PlacedMarker> placed = placeMarkers(markers, viewportAt(800, 600, {0.5, 0.5}, 1), 0);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(markerAt(placed, 401, 300, 8)->marker->name, "A");
    EXPECT_EQ(markerAt(placed, 403, 300, 8)->marker->name, "B");
    EXPECT_EQ(markerAt(placed, 400, 309, 8), nullptr);
    EXPECT_EQ(markerAt({}, 400, 300, 8), nullptr);
}

TEST(MarkerPlaces, ANameOverlappingOneBeforeItIsLeftOut) {
    const std::vector<ScreenBox> boxes = {
        {0, 0, 50, 10},   // drawn
        {40, 5, 90, 15},  // covers the first
        {50, 0, 100, 10}, // touches the first only at its edge
        {0, 10, 50, 20},  // below the first
        {60, 5, 70, 8},   // inside the third
    };
    // Boxes are compared only with those already kept. The third and fourth overlap the second,
    // but that one was left out, so they stay.
    EXPECT_EQ(withoutOverlaps(boxes), (std::vector<bool>{true, false, true, true, false}));
    EXPECT_TRUE(withoutOverlaps({}).empty());
}

} // namespace
