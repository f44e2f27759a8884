/*
 * Turns world positions into the map markers of a single dimension, filtering by dimension id and
 * coordinate range. The id must follow the numbering of the world's edition: 1 is the Nether in
 * Bedrock positions but the End in Java ones.
 */
#include "world/DimensionMarkers.h"

namespace Minecraft {

namespace {

MapMarker markerAt(const std::string& name, const BlockPosition& position) {
    return {name, position.x, position.y, position.z};
}

} // namespace

MapMarkers markersOf(const WorldPositions& positions, int dimension) {
    MapMarkers markers;
    const std::optional<SpawnPoint>& spawn = positions.spawn;
    if (spawn && spawn->dimension == dimension && isInRange(spawn->position))
        markers.spawn = markerAt("Spawn", spawn->position);
    for (const PlayerPosition& player : positions.players)
        if (player.dimension == dimension && isInRange(player.position))
            markers.players.push_back(markerAt(player.name, player.position));
    return markers;
}

MapMarkers readMapMarkers(const std::string& world, int dimension) {
    return markersOf(readWorldPositions(world), dimension);
}

} // namespace Minecraft
