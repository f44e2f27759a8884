// cartolux-demo-world: writes the demo world, generated from scratch by this program, in
// the newest Java layout:
//     FOLDER/level.dat
//     FOLDER/dimensions/minecraft/overworld/region/r.X.Z.mca
//
//     cartolux-demo-world FOLDER [--island CHUNK_X CHUNK_Z RADIUS]... [--seed N] [--server]
//
// --server adds what chunks saved by a running server carry besides blocks: light arrays
// where their levels vary, and block entities.
// Without --island it draws one island of radius 12 chunks around the origin (four
// regions), the world bundled in data/demo-world. Larger worlds for benchmarks are made
// of several islands.

#include "ChunkNbt.h"
#include "LevelDat.h"
#include "RegionWriter.h"
#include "Terrain.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Arguments {
    std::string folder;
    std::uint64_t seed = 20261215;
    std::vector<demo::Island> islands;
    demo::ChunkExtras extras;
};

bool parseArguments(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--island" && i + 3 < argc) {
            arguments.islands.push_back({std::atoi(argv[i + 1]), std::atoi(argv[i + 2]), std::atoi(argv[i + 3])});
            i += 3;
        } else if (argument == "--seed" && i + 1 < argc) {
            arguments.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (argument == "--server") {
            arguments.extras = {true, true};
        } else if (arguments.folder.empty() && !argument.starts_with("--")) {
            arguments.folder = argument;
        } else {
            return false;
        }
    }
    if (arguments.islands.empty()) arguments.islands.push_back({0, 0, 12});
    return !arguments.folder.empty();
}

bool saveRegions(std::map<std::pair<int, int>, demo::RegionWriter>& regions, const std::string& folder, int& regionCount) {
    for (auto& [key, region] : regions) {
        if (!region.save(folder)) {
            std::fprintf(stderr, "cartolux-demo-world: cannot write region %d %d\n", key.first, key.second);
            return false;
        }
        ++regionCount;
    }
    regions.clear();
    return true;
}

// Chunks come ordered by z, so a row of regions is complete, written and released as soon
// as the chunks move on to the next row: memory holds one row, whatever the world's size.
bool writeRegions(const demo::Terrain& terrain, const demo::ChunkExtras& extras, const std::string& folder, int& count,
                  int& regionCount) {
    std::map<std::pair<int, int>, demo::RegionWriter> regions;
    int row = 0;
    for (const auto& position : terrain.chunks()) {
        std::pair<int, int> key{position.x >> 5, position.z >> 5};
        if (key.second != row && !saveRegions(regions, folder, regionCount)) return false;
        row = key.second;
        auto& region = regions.try_emplace(key, key.first, key.second).first->second;
        region.addChunk(position.x, position.z, demo::encodeChunk(terrain.generate(position.x, position.z), extras));
        ++count;
    }
    return saveRegions(regions, folder, regionCount);
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!parseArguments(argc, argv, arguments)) {
        std::fprintf(stderr, "usage: cartolux-demo-world FOLDER [--island CHUNK_X CHUNK_Z RADIUS]... [--seed N] [--server]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    fs::path regionFolder = fs::path(arguments.folder) / "dimensions" / "minecraft" / "overworld" / "region";
    fs::create_directories(regionFolder);

    demo::Terrain terrain(arguments.seed, arguments.islands);
    int count = 0, regionCount = 0;
    if (!writeRegions(terrain, arguments.extras, regionFolder.string(), count, regionCount)) return 1;
    int spawnX = arguments.islands.front().centerX * 16 + 8;
    int spawnZ = arguments.islands.front().centerZ * 16 + 8;
    if (!demo::writeLevelDat((fs::path(arguments.folder) / "level.dat").string(), arguments.seed,
                             {spawnX, terrain.surfaceHeight(spawnX, spawnZ) + 1, spawnZ})) {
        std::fprintf(stderr, "cartolux-demo-world: cannot write level.dat\n");
        return 1;
    }
    std::printf("%d chunks in %d regions written to %s\n", count, regionCount, arguments.folder.c_str());
    return 0;
}
