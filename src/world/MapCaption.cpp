#include "world/MapCaption.h"

#include "world/Dimensions.h"
#include "world/WorldInfoLoader.h"

#include <filesystem>

namespace Minecraft {

void addMapCaption(Options& options, const std::string& world, int dimension, WorldKind kind) {
    std::string name = loadWorldName(world);
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(world, error).lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();
    if (name.empty()) name = folder.filename().string();
    options["worldName"] = name;
    options["dimensionName"] = kind == BedrockWorld ? dimensionName(dimension, BedrockWorld) : javaDimensionName(world, dimension);
}

} // namespace Minecraft
