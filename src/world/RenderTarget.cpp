#include "world/RenderTarget.h"

#include "common/Path.h"
#include "world/Dimensions.h"
#include "world/WorldDiscovery.h"

#include <filesystem>

namespace Minecraft {

RenderTarget chooseRenderTarget(const std::string& input, int dimension) {
    namespace fs = std::filesystem;
    if (fs::is_directory(joinPath(input, "region")) || !namespacedDimensionIds(input).empty())
        return {JavaWorld, dimensionFolder(input, dimension)};
    if (fs::is_directory(joinPath(input, "db"))) return {BedrockWorld, joinPath(input, "db")};
    WorldKind kind = classifyFolder(input);
    if (kind == NoWorld) return {};
    return {kind, input};
}

} // namespace Minecraft
