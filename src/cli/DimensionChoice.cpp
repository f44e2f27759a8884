/*
 * Replaces the command line's dimension number with the id the world lists for the given name;
 * without a name, or when the lookup fails, the number stays unchanged.
 */
#include "cli/DimensionChoice.h"

#include "world/Dimensions.h"

#include <fmt/format.h>

std::string resolveDimensionName(CommandLine& commandLine) {
    if (commandLine.dimensionName.empty()) return {};
    std::optional<int> id = Minecraft::findDimension(commandLine.world, commandLine.dimensionName);
    if (!id) return fmt::format("{} has no dimension {}", commandLine.world, commandLine.dimensionName);
    commandLine.dimension = *id;
    return {};
}
