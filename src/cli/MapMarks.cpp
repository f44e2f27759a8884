#include "cli/MapMarks.h"

#include "world/WorldPositions.h"

#include <cmath>

namespace {

MapMark markAt(MapMark::Kind kind, const Minecraft::BlockPosition& position) {
    return {kind, std::int64_t(std::floor(position.x)), std::int64_t(std::floor(position.z))};
}

} // namespace

std::shared_ptr<const MapOverlay> overlayFor(const CommandLine& commandLine) {
    auto overlay = std::make_shared<MapOverlay>();
    overlay->gridSpacing = optionInt(commandLine.options, "grid", 0);
    if (optionBool(commandLine.options, "markers", false)) {
        const Minecraft::WorldPositions positions = Minecraft::readWorldPositions(commandLine.world);
        for (const Minecraft::PlayerPosition& player : positions.players)
            if (player.dimension == commandLine.dimension)
                overlay->marks.push_back(markAt(MapMark::Kind::Player, player.position));
        // Drawn last, so it stays visible where a player stands on it.
        if (positions.spawn && positions.spawn->dimension == commandLine.dimension)
            overlay->marks.push_back(markAt(MapMark::Kind::Spawn, positions.spawn->position));
    }
    if (overlay->empty()) return nullptr;
    return overlay;
}
