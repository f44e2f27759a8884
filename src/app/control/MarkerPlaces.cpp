/*
 * Projects markers into the view, thins out crowded names and finds the marker under the pointer.
 * The order of the placed list carries meaning: later markers are drawn on top, and they also win
 * ties in markerAt().
 */
#include "app/control/MarkerPlaces.h"

#include <algorithm>
#include <cmath>

namespace {

void place(std::vector<PlacedMarker>& placed, const MapMarker& marker, bool spawn, const MapViewport& view,
           double margin) {
    // The floor picks the block before the half is added, so -3.2 lies in block -4 and is placed
    // at -3.5.
    const double x = view.screenX(std::floor(marker.x) + 0.5);
    const double y = view.screenY(std::floor(marker.z) + 0.5);
    if (x < -margin || y < -margin || x > view.width() + margin || y > view.height() + margin) return;
    // Keeps a pointer, so the MapMarkers must outlive the placed list.
    placed.push_back({&marker, spawn, x, y});
}

} // namespace

std::vector<PlacedMarker> placeMarkers(const MapMarkers& markers, const MapViewport& view, double margin) {
    std::vector<PlacedMarker> placed;
    for (const MapMarker& player : markers.players) place(placed, player, false, view, margin);
    if (markers.spawn) place(placed, *markers.spawn, true, view, margin);
    return placed;
}

std::vector<bool> withoutOverlaps(const std::vector<ScreenBox>& boxes) {
    std::vector<bool> drawn(boxes.size(), false);
    std::vector<ScreenBox> taken;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const ScreenBox& box = boxes[i];
        const auto overlaps = [&box](const ScreenBox& other) {
            // Strict comparisons let boxes that only share an edge both be drawn.
            return box.left < other.right && other.left < box.right && box.top < other.bottom && other.top < box.bottom;
        };
        // A box left out is not added to taken, so it cannot push out later ones.
        if (std::any_of(taken.begin(), taken.end(), overlaps)) continue;
        drawn[i] = true;
        taken.push_back(box);
    }
    return drawn;
}

const PlacedMarker* markerAt(const std::vector<PlacedMarker>& placed, double x, double y, double radius) {
    const PlacedMarker* nearest = nullptr;
    double nearestDistance = radius;
    for (const PlacedMarker& marker : placed) {
        const double distance = std::hypot(marker.screenX - x, marker.screenY - y);
        // Starting from the radius makes it an inclusive limit, and "<=" gives equal distances to
        // the later marker.
        if (distance <= nearestDistance) {
            nearest = &marker;
            nearestDistance = distance;
        }
    }
    return nearest;
}
