#pragma once
// The spawn and players of a world as the JSON of `cartolux-render --info --json`:
//   spawn    {"dimension": 0, "position": {"x": -64, "y": 66, "z": -80}}, or null
//   players  [{"name": "Steve", "uuid": "...", "dimension": -1, "position": {...}}, ...]

#include "world/WorldPositions.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

nlohmann::ordered_json spawnJson(const std::optional<Minecraft::SpawnPoint>& spawn);
nlohmann::ordered_json playersJson(const std::vector<Minecraft::PlayerPosition>& players);
