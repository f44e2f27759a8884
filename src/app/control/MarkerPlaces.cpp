#include "app/control/MarkerPlaces.h"

#include <cmath>

namespace {

void place(std::vector<PlacedMarker>& placed, const MapMarker& marker, bool spawn, const MapViewport& view,
           double margin) {
    const double x = view.screenX(std::floor(marker.x) + 0.5);
    const double y = view.screenY(std::floor(marker.z) + 0.5);
    if (x < -margin || y < -margin || x > view.width() + margin || y > view.height() + margin) return;
    placed.push_back({&marker, spawn, x, y});
}

} // namespace

std::vector<PlacedMarker> placeMarkers(const MapMarkers& markers, const MapViewport& view, double margin) {
    std::vector<PlacedMarker> placed;
    for (const MapMarker& player : markers.players) place(placed, player, false, view, margin);
    if (markers.spawn) place(placed, *markers.spawn, true, view, margin);
    return placed;
}

const PlacedMarker* markerAt(const std::vector<PlacedMarker>& placed, double x, double y, double radius) {
    const PlacedMarker* nearest = nullptr;
    double nearestDistance = radius;
    for (const PlacedMarker& marker : placed) {
        const double distance = std::hypot(marker.screenX - x, marker.screenY - y);
        if (distance <= nearestDistance) {
            nearest = &marker;
            nearestDistance = distance;
        }
    }
    return nearest;
}
