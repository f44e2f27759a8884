#pragma once
// `cartolux-render --info WORLD`: prints the world's summary lines and its dimensions,
//     Dimensions:
//       <id>  <name>  <chunk count> chunks
// or, with --json, one JSON object that other tools read:
//     {"edition": "java" | "bedrock" | "none", "name", "seed", "time", "dayTime", "days",
//      "dayPhase", "version", "dimensions": [{"id", "name", "chunkCount"}, ...]}
// Integers are written as stored (the seed in full 64 bits). Returns the exit status:
// 0 printed, 1 the world could not be read, 3 the folder holds no world.

#include "cli/CommandLine.h"
#include "world/WorldInfo.h"

#include <string>

std::string worldInfoJson(const Minecraft::WorldInfo& info);
std::string worldInfoText(const Minecraft::WorldInfo& info, int selectedDimension);

int runInfoCommand(const CommandLine& commandLine);
