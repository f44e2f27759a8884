#pragma once
// `cartolux-render --info WORLD`: prints the world's summary lines and its dimensions,
//     Dimensions:
//       <id>  <name>  <chunk count> chunks
// or, with --json, one JSON object that other tools read:
//     {"edition": "java" | "bedrock" | "none", "name", "seed", "time", "dayTime", "days",
//      "dayPhase", "version", "dimensions": [{"id", "name", "chunkCount"}, ...],
//      "spawn": {"dimension", "position": {"x", "y", "z"}} or null,
//      "players": [{"name", "uuid", "dimension", "position": {"x", "y", "z"}}, ...]}
// where "dimension" is the id of "dimensions" and positions are in blocks (see
// world/WorldPositions.h; players' positions are not whole numbers).
// Integers are written as stored (the seed in full 64 bits). Returns the exit status:
// 0 printed, 1 the world could not be read, 3 the folder holds no world.

#include "cli/CommandLine.h"
#include "world/WorldInfo.h"
#include "world/WorldPositions.h"

#include <string>

std::string worldInfoJson(const Minecraft::WorldInfo& info, const Minecraft::WorldPositions& positions = {});
std::string worldInfoText(const Minecraft::WorldInfo& info, int selectedDimension);

int runInfoCommand(const CommandLine& commandLine);
