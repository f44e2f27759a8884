/*
 * Picks the Java or the Bedrock reader by the presence of a "db" folder, and supplies the range
 * check for positions.
 */
#include "world/WorldPositions.h"

#include "common/Path.h"
#include "world/BedrockPositions.h"
#include "world/JavaPositions.h"

#include <cmath>
#include <filesystem>

namespace Minecraft {

bool isInRange(const BlockPosition& position) {
    // NaN needs the isfinite test, since its comparison with the limit is false.
    for (double coordinate : {position.x, position.y, position.z})
        if (!std::isfinite(coordinate) || std::fabs(coordinate) > maxCoordinate) return false;
    return true;
}

WorldPositions readWorldPositions(const std::string& world) {
    std::error_code error;
    if (std::filesystem::is_directory(joinPath(world, "db"), error)) return readBedrockPositions(world);
    return readJavaPositions(world);
}

} // namespace Minecraft
