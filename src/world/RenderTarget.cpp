#include "world/RenderTarget.h"

#include "common/FolderEntries.h"
#include "common/Path.h"
#include "world/Dimensions.h"
#include "world/WorldDiscovery.h"

namespace Minecraft {

RenderTarget chooseRenderTarget(const std::string& input, int dimension) {
    if (isFolder(joinPath(input, "region")) || !namespacedDimensionIds(input).empty())
        return {JavaWorld, dimensionFolder(input, dimension)};
    if (isFolder(joinPath(input, "db"))) return {BedrockWorld, joinPath(input, "db")};
    // A world folder holding only other dimensions, as servers that split their worlds
    // write it (world_nether/DIM-1/region, or a mod's DIM7/region).
    if (!dimensionIds(input).empty()) return {JavaWorld, dimensionFolder(input, dimension)};
    WorldKind kind = classifyFolder(input);
    if (kind == NoWorld) return {};
    return {kind, input};
}

} // namespace Minecraft
