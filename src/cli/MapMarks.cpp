/*
 * Builds the overlay from the options: the grid spacing first, then one mark per player and one
 * for the spawn, in drawing order. The world's positions are read only when markers are asked for.
 */
#include "cli/MapMarks.h"

#include "world/DimensionMarkers.h"

#include <cmath>

namespace {

// Rounds down rather than towards zero: x = -0.5 lies in block -1, where a plain cast would give
// 0.
MapMark markAt(MapMark::Kind kind, const MapMarker& marker) {
    return {kind, std::int64_t(std::floor(marker.x)), std::int64_t(std::floor(marker.z))};
}

} // namespace

std::shared_ptr<const MapOverlay> overlayFor(const CommandLine& commandLine) {
    auto overlay = std::make_shared<MapOverlay>();
    overlay->gridSpacing = optionInt(commandLine.options, "grid", 0);
    if (optionBool(commandLine.options, "markers", false)) {
        const MapMarkers markers = Minecraft::readMapMarkers(commandLine.world, commandLine.dimension);
        for (const MapMarker& player : markers.players) overlay->marks.push_back(markAt(MapMark::Kind::Player, player));
        // Drawn last, so it stays visible where a player stands on it.
        if (markers.spawn) overlay->marks.push_back(markAt(MapMark::Kind::Spawn, *markers.spawn));
    }
    if (overlay->empty()) return nullptr;
    return overlay;
}
