#pragma once
// The summary a Java edition level.dat holds in its "Data" compound.

#include <cstdint>
#include <string>

struct JavaLevelInfo {
    std::int32_t formatVersion = 0; // "version": the NBT layout of level.dat itself
    std::string levelName;          // "LevelName"
    std::int64_t seed = 0;          // "RandomSeed", or "seed" in "WorldGenSettings" (1.16+)
    std::int64_t time = 0;          // "Time": game ticks since creation
    std::int64_t dayTime = 0;       // "DayTime": the time of day in ticks
    std::int32_t versionId = 0;     // "Version"/"Id": the game's data version
    std::string versionName = "N/A"; // "Version"/"Name", absent before 1.9
};
