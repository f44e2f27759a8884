#pragma once
// The summary a Bedrock edition level.dat holds at the top of its NBT document.

#include <cstdint>
#include <string>
#include <vector>

struct BedrockLevelInfo {
    std::int32_t worldVersion = 0;                   // "WorldVersion"
    std::string levelName;                           // "LevelName"
    std::int64_t seed = 0;                           // "RandomSeed"
    std::int64_t currentTick = 0;                    // "currentTick": ticks since creation
    std::int64_t time = 0;                           // "Time": the time of day in ticks
    std::vector<std::int32_t> lastOpenedWithVersion; // "lastOpenedWithVersion", e.g. 1 21 3 0 0
    std::string inventoryVersion = "N/A";            // "InventoryVersion": the game version text
};
