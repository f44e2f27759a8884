#pragma once
// The spawn and players of a Bedrock world, read without writing anything:
//   spawn    level.dat SpawnX/SpawnY/SpawnZ, in the overworld (SpawnY 32767 means "on
//            the ground", as the game keeps it)
//   players  the LevelDB records "~local_player" (named "Local player") and
//            "player_server_<uuid>" (named by the uuid): little-endian NBT with Pos
//            (3 floats) and DimensionId (0 overworld, 1 nether, 2 end)
// A record that does not parse or holds no usable position is skipped with one warning in
// the log; a store that cannot be read gives the spawn alone. Never throws.

#include "common/VectorView.h"
#include "world/WorldPositions.h"

#include <string>

namespace Minecraft {

inline constexpr const char* localPlayerKey = "~local_player";
inline constexpr const char* serverPlayerPrefix = "player_server_";

WorldPositions readBedrockPositions(const std::string& world);

// One player record's value; nothing, with `problem` set, when it cannot be placed.
std::optional<PlayerPosition> readBedrockPlayer(const std::string& key, VectorView value, std::string& problem);

} // namespace Minecraft
