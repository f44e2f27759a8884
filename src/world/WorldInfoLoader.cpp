/*
 * Works out what a folder holds and fills one WorldInfo from it: first the summary from level.dat,
 * then a row for each dimension with its chunk count. The level readers set the edition only when
 * their file parses, so a world can have dimensions and still be NoWorld.
 */
#include "world/WorldInfoLoader.h"

#include "anvil/WorldGenSettings.h"
#include "common/Path.h"
#include "world/DimensionCounts.h"
#include "world/Dimensions.h"
#include "world/LevelDat.h"
#include "world/WorldKind.h"

#include <filesystem>

namespace Minecraft {

namespace {

bool isDirectory(const std::string& path) {
    // The error_code overload makes a failed lookup count as "no directory" instead of throwing.
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(path), error);
}

void readJavaLevel(const std::string& world, WorldInfo& info) {
    const std::optional<JavaLevelInfo> level = readJavaLevelDat(world);
    if (!level) return;
    info.edition = JavaWorld;
    info.name = level->levelName;
    info.seed = level->seed;
    info.time = level->time;
    info.dayTime = level->dayTime;
    info.version = level->versionName;
}

void readBedrockLevel(const std::string& world, WorldInfo& info) {
    const std::optional<BedrockLevelInfo> level = readBedrockLevelDat(world);
    if (!level) return;
    info.edition = BedrockWorld;
    info.name = level->levelName;
    info.seed = level->seed;
    // The field names cross over here: Bedrock's currentTick is the world's age, and its time is
    // the counter for the time of day.
    info.time = level->currentTick;
    info.dayTime = level->time;
    info.version = level->inventoryVersion;
}

bool isJavaWorldFolder(const std::string& folder) {
    return isDirectory(joinPath(folder, "region")) || !namespacedDimensionIds(folder).empty() ||
           !customDimensions(folder).empty();
}

void loadJavaWorld(const std::string& world, WorldInfo& info) {
    readJavaLevel(world, info);
    // A seed of 0 is taken as "not in level.dat"; a world whose seed really is 0 keeps it unless
    // the other file gives a different one.
    if (info.seed == 0)
        if (auto seed = anvil::readWorldGenSeed(world)) info.seed = *seed;
    for (const auto& [id, count] : javaDimensions(world))
        info.dimensions.push_back({javaDimensionName(world, id), id, count});
}

void addBedrockDimensions(const std::string& dbFolder, WorldInfo& info) {
    for (const auto& [id, count] : bedrockDimensions(dbFolder))
        info.dimensions.push_back({dimensionName(id, BedrockWorld), id, count});
}

void loadBareFolder(const std::string& folder, WorldInfo& info) {
    // Chunks decide, not file names: a region folder without chunks is tried as a Bedrock store
    // next, and stays NoWorld when that lists no dimensions.
    if (const std::int64_t count = countRegionChunks(folder); count != 0) {
        info.edition = JavaWorld;
        info.dimensions.push_back({"", 0, count});
        return;
    }
    addBedrockDimensions(folder, info);
    if (!info.dimensions.empty()) info.edition = BedrockWorld;
}

} // namespace

std::shared_ptr<WorldInfo> loadWorldInfo(std::string folder) {
    auto info = std::make_shared<WorldInfo>();
    // The order matters: a folder with both "region" and "db" loads as Java.
    if (isJavaWorldFolder(folder)) {
        loadJavaWorld(folder, *info);
    } else if (isDirectory(joinPath(folder, "db"))) {
        readBedrockLevel(folder, *info);
        addBedrockDimensions(joinPath(folder, "db"), *info);
    } else if (!dimensionIds(folder).empty()) {
        // A server's split world folder (world_nether holding DIM-1) is a Java world too.
        loadJavaWorld(folder, *info);
    } else {
        loadBareFolder(folder, *info);
    }
    return info;
}

std::string loadWorldName(const std::string& folder) {
    WorldInfo info;
    readJavaLevel(folder, info);
    if (info.name.empty()) readBedrockLevel(folder, info);
    return info.name;
}

} // namespace Minecraft
