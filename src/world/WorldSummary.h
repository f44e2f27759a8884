#pragma once
// The summary lines of a world, as the interface draws them and `cartolux-render --info`
// prints them, in this order (names and versions as printableText gives them):
//   "Name: <name>"              when the name is not empty
//   "Java" / "Bedrock"          by edition; nothing for NoWorld
//   "Chunk count: <n>"          of the selected dimension, when there are dimensions
//   "Seed: <seed>"              always; the full signed 64-bit number
//   "Days: <time / 24000>"      always; truncated toward zero
//   "Day time: <phase>"         always (dayPhase)
//   "Version: <version>"        when the version is not empty

#include "world/WorldInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Minecraft {

inline constexpr std::int64_t ticksPerDay = 24000;

std::int64_t dayCount(std::int64_t time);

// The phase of the day of r = dayTime % 24000 (negative for negative day times):
// r < 1000 "Sunrise", below 11000 "Day", below 13000 "Sunset", below 23000 "Night", then
// "Sunrise" again; a negative r is "Sunrise".
const char* dayPhase(std::int64_t dayTime);

// "Java", "Bedrock", or nothing.
std::optional<std::string> editionLine(const WorldInfo& info);
std::optional<std::string> nameLine(const WorldInfo& info);
// Nothing when there are no dimensions or the index is out of range.
std::optional<std::string> chunkCountLine(const WorldInfo& info, std::size_t selectedDimension);
std::string seedLine(const WorldInfo& info);
std::string seedText(const WorldInfo& info); // the seed alone, for the clipboard
std::string daysLine(const WorldInfo& info);
std::string dayTimeLine(const WorldInfo& info);
std::optional<std::string> versionLine(const WorldInfo& info);

// Every line that applies, in order.
std::vector<std::string> summaryLines(const WorldInfo& info, std::size_t selectedDimension = 0);

} // namespace Minecraft
