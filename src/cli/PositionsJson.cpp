/*
 * Converts the world's positions to JSON values, with one shared helper giving spawn and players
 * the same x, y, z object.
 */
#include "cli/PositionsJson.h"

namespace {

nlohmann::ordered_json positionJson(const Minecraft::BlockPosition& position) {
    return {{"x", position.x}, {"y", position.y}, {"z", position.z}};
}

} // namespace

nlohmann::ordered_json spawnJson(const std::optional<Minecraft::SpawnPoint>& spawn) {
    // A null pointer converts to JSON null, so the "spawn" key stays present without a value.
    if (!spawn) return nullptr;
    return {{"dimension", spawn->dimension}, {"position", positionJson(spawn->position)}};
}

nlohmann::ordered_json playersJson(const std::vector<Minecraft::PlayerPosition>& players) {
    // An explicit array keeps a world without players at [] instead of null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Minecraft::PlayerPosition& player : players)
        list.push_back({{"name", player.name},
                        {"uuid", player.uuid},
                        {"dimension", player.dimension},
                        {"position", positionJson(player.position)}});
    return list;
}
