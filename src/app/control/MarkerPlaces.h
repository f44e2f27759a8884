#pragma once
// Where the Map view draws the spawn and the players (render/MapMarkers.h): each at the
// middle of its block, in view coordinates (MapViewport.h), and which one the pointer is on.

#include "app/control/MapViewport.h"
#include "render/MapMarkers.h"

#include <vector>

struct PlacedMarker {
    const MapMarker* marker = nullptr; // into the MapMarkers placed
    bool spawn = false;
    double screenX = 0;
    double screenY = 0;
};

// The markers within `margin` pixels of the view, players first and the spawn last, so
// that the spawn is drawn over a player standing on it.
std::vector<PlacedMarker> placeMarkers(const MapMarkers& markers, const MapViewport& view, double margin);

// A rectangle on screen: left, top, right, bottom.
struct ScreenBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Which of `boxes` (the names beside the markers) to draw, in order, leaving out each one
// that overlaps one drawn before, so that crowded names stay readable.
std::vector<bool> withoutOverlaps(const std::vector<ScreenBox>& boxes);

// The marker nearest to (x, y) within `radius` pixels, or null.
const PlacedMarker* markerAt(const std::vector<PlacedMarker>& placed, double x, double y, double radius);
