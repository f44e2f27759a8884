/*
 * Loads a world's summary and prints it to standard output, as text or as one JSON object.
 * runInfoCommand turns a load error or an empty result into an exit status, then hands the loaded
 * info to one of two formatters that build the whole output as a string before anything is
 * printed. Player and spawn positions are read only for the JSON form.
 */
#include "cli/InfoCommand.h"

#include "cli/PositionsJson.h"
#include "cli/RenderCommand.h"
#include "common/PrintableText.h"
#include "world/WorldInfoLoader.h"
#include "world/WorldKind.h"
#include "world/WorldSummary.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>

namespace {

const char* editionText(std::int32_t edition) {
    if (edition == Minecraft::JavaWorld) return "java";
    if (edition == Minecraft::BedrockWorld) return "bedrock";
    return "none";
}

// An id that is not listed selects the first entry. An empty list also gives 0, so the result does
// not prove that an entry exists.
std::size_t dimensionIndex(const Minecraft::WorldInfo& info, int id) {
    for (std::size_t i = 0; i < info.dimensions.size(); ++i)
        if (info.dimensions[i].id == id) return i;
    return 0;
}

} // namespace

std::string worldInfoJson(const Minecraft::WorldInfo& info, const Minecraft::WorldPositions& positions) {
    // Created as an array explicitly, because a default JSON value with nothing pushed would print
    // as null instead of [].
    nlohmann::ordered_json dimensions = nlohmann::ordered_json::array();
    for (const Minecraft::DimensionInfo& dimension : info.dimensions)
        dimensions.push_back({{"id", dimension.id}, {"name", dimension.name}, {"chunkCount", dimension.chunkCount}});
    nlohmann::ordered_json object = {
        {"edition", editionText(info.edition)},
        {"name", info.name},
        {"seed", info.seed},
        {"time", info.time},
        {"dayTime", info.dayTime},
        {"days", Minecraft::dayCount(info.time)},
        {"dayPhase", Minecraft::dayPhase(info.dayTime)},
        {"version", info.version},
        {"dimensions", dimensions},
        {"spawn", spawnJson(positions.spawn)},
        {"players", playersJson(positions.players)},
    };
    // Names come from the world's files and need not be UTF-8; such bytes are replaced
    // rather than refused.
    return object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string worldInfoText(const Minecraft::WorldInfo& info, int selectedDimension) {
    std::string text;
    for (const std::string& line : Minecraft::summaryLines(info, dimensionIndex(info, selectedDimension)))
        text += line + "\n";
    text += "Dimensions:\n";
    // Ids are right-aligned to four columns, so -1 and 0 line up. Names pass through printableText
    // here, while the JSON form leaves escaping to dump().
    for (const Minecraft::DimensionInfo& dimension : info.dimensions)
        text += fmt::format("  {:>4}  {}  {} chunks\n", dimension.id,
                            dimension.name.empty() ? "(region folder)" : printableText(dimension.name),
                            dimension.chunkCount);
    return text;
}

int runInfoCommand(const CommandLine& commandLine) {
    std::shared_ptr<Minecraft::WorldInfo> info;
    try {
        info = Minecraft::loadWorldInfo(commandLine.world);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cartolux-render: cannot read %s: %s\n", commandLine.world.c_str(), error.what());
        return exitFailure;
    }
    // Both conditions are needed: a folder with no edition but with listed dimensions is still
    // summarised, with "none" as its edition in the JSON.
    if (info->edition == Minecraft::NoWorld && info->dimensions.empty()) {
        std::fprintf(stderr, "cartolux-render: no Minecraft world found in %s\n", commandLine.world.c_str());
        return exitNoWorld;
    }
    const std::string output = commandLine.json ? worldInfoJson(*info, Minecraft::readWorldPositions(commandLine.world))
                                                : worldInfoText(*info, commandLine.dimension);
    std::fputs(output.c_str(), stdout);
    return exitRendered;
}
