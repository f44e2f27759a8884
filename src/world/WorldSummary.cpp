/*
 * Formats a WorldInfo as text lines. Each line has its own function, and summaryLines joins them
 * in display order; those that may not apply return an optional, which is dropped when empty.
 */
#include "world/WorldSummary.h"

#include "common/PrintableText.h"
#include "world/WorldKind.h"

#include <fmt/format.h>

namespace Minecraft {

// Integer division: 23999 is day 0, 24000 is day 1, and -1 is day 0 too.
std::int64_t dayCount(std::int64_t time) { return time / ticksPerDay; }

const char* dayPhase(std::int64_t dayTime) {
    // The remainder keeps the sign of dayTime: 30000 gives 6000, "Day", while -1 stays -1 and
    // falls under the first limit.
    const std::int64_t r = dayTime % ticksPerDay;
    if (r < 1000) return "Sunrise";
    if (r < 11000) return "Day";
    if (r < 13000) return "Sunset";
    if (r < 23000) return "Night";
    return "Sunrise";
}

std::optional<std::string> editionLine(const WorldInfo& info) {
    if (info.edition == JavaWorld) return "Java";
    if (info.edition == BedrockWorld) return "Bedrock";
    return std::nullopt;
}

std::optional<std::string> nameLine(const WorldInfo& info) {
    if (info.name.empty()) return std::nullopt;
    // The name is raw user data that may hold control characters, so it passes through
    // printableText before it is shown.
    return "Name: " + printableText(info.name);
}

std::optional<std::string> chunkCountLine(const WorldInfo& info, std::size_t selectedDimension) {
    // This covers an empty dimension list as well, because index 0 is then already out of range.
    if (selectedDimension >= info.dimensions.size()) return std::nullopt;
    return fmt::format("Chunk count: {}", static_cast<std::uint64_t>(info.dimensions[selectedDimension].chunkCount));
}

std::string seedText(const WorldInfo& info) { return fmt::format("{}", info.seed); }

std::string seedLine(const WorldInfo& info) { return "Seed: " + seedText(info); }

std::string daysLine(const WorldInfo& info) { return fmt::format("Days: {}", dayCount(info.time)); }

std::string dayTimeLine(const WorldInfo& info) { return fmt::format("Day time: {}", dayPhase(info.dayTime)); }

std::optional<std::string> versionLine(const WorldInfo& info) {
    if (info.version.empty()) return std::nullopt;
    return "Version: " + printableText(info.version);
}

std::vector<std::string> summaryLines(const WorldInfo& info, std::size_t selectedDimension) {
    std::vector<std::string> lines;
    auto add = [&lines](std::optional<std::string> line) {
        if (line) lines.push_back(std::move(*line));
    };
    add(nameLine(info));
    add(editionLine(info));
    add(chunkCountLine(info, selectedDimension));
    lines.push_back(seedLine(info));
    lines.push_back(daysLine(info));
    lines.push_back(dayTimeLine(info));
    add(versionLine(info));
    return lines;
}

} // namespace Minecraft
