#pragma once
// The summary of one world that the interface shows: what the level.dat says, and the
// dimensions with the number of chunks each holds.
//   edition   NoWorld 0, JavaWorld 1, BedrockWorld 2 (WorldKind.h)
//   time      the world's age in ticks (24000 make a day)
//   dayTime   the tick counter the time of day is taken from
// A record is built once by loadWorldInfo (WorldInfoLoader.h) and never changed after.

#include <cstdint>
#include <string>
#include <vector>

namespace Minecraft {

struct DimensionInfo {
    std::string name;            // "Overworld", "Nether", "The End", "DIM7", "twilightforest:twilightforest"
    std::int32_t id = 0;         // what a render is started with
    std::int64_t chunkCount = 0;
};

struct WorldInfo {
    std::int32_t edition = 0;
    std::string name;
    std::int64_t seed = 0;
    std::int64_t time = 0;
    std::int64_t dayTime = 0;
    std::string version;
    std::vector<DimensionInfo> dimensions;
};

} // namespace Minecraft
