#include "world/MapCaption.h"

#include "world/DimensionMarkers.h"
#include "world/Dimensions.h"
#include "world/WorldInfoLoader.h"

#include <filesystem>

namespace Minecraft {

namespace {

// A region or "db" folder given alone lies inside its world folder, up to four levels
// down (dimensions/minecraft/overworld/region).
constexpr int worldFolderDepth = 4;

} // namespace

void addMapCaption(Options& options, const std::string& world, int dimension, WorldKind kind) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(world, error).lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();
    std::string name;
    std::filesystem::path at = folder;
    for (int up = 0; name.empty() && up <= worldFolderDepth && at.has_relative_path(); ++up, at = at.parent_path())
        name = loadWorldName(at.string());
    if (name.empty()) name = folder.filename().string();
    options["worldName"] = name;
    options["dimensionName"] = kind == BedrockWorld ? dimensionName(dimension, BedrockWorld) : javaDimensionName(world, dimension);
    options["mapMarkers"] = readMapMarkers(world, dimension);
}

} // namespace Minecraft
