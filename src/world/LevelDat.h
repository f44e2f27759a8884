#pragma once
// The summary a world's level.dat holds, for either edition:
//   Java:    gzip NBT, big-endian, the summary in its "Data" compound (anvil/LevelReader.h);
//   Bedrock: an 8-byte header, then little-endian NBT (bedrock/BedrockLevelFile.h).
// A file that is missing, damaged or does not parse gives nothing; nothing is thrown.

#include "anvil/JavaLevelInfo.h"
#include "bedrock/BedrockLevelInfo.h"

#include <optional>
#include <string>

namespace Minecraft {

std::optional<JavaLevelInfo> readJavaLevelDat(const std::string& world);
std::optional<BedrockLevelInfo> readBedrockLevelDat(const std::string& world);

} // namespace Minecraft
