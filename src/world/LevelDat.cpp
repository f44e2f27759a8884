/*
 * Each function hands the parser a reader that fills a local summary, and returns that summary
 * only after the parse has succeeded, so half-filled fields never reach the caller.
 */
#include "world/LevelDat.h"

#include "anvil/LevelReader.h"
#include "bedrock/BedrockLevelFile.h"
#include "bedrock/LevelReader.h"
#include "common/Path.h"
#include "nbt/NbtFile.h"
#include "nbt/Parser.h"

namespace Minecraft {

std::optional<JavaLevelInfo> readJavaLevelDat(const std::string& world) {
    JavaLevelInfo level;
    anvil::LevelReader reader(&level);
    std::string error;
    if (!NBT::parseGzipFile(joinPath(world, "level.dat"), reader, error)) return std::nullopt;
    return level;
}

std::optional<BedrockLevelInfo> readBedrockLevelDat(const std::string& world) {
    const std::vector<std::uint8_t> body = readBedrockLevelFile(joinPath(world, "level.dat"));
    if (body.empty()) return std::nullopt;
    BedrockLevelInfo level;
    bedrock::LevelReader reader(&level);
    NBT::Parser parser;
    // A result of zero or below counts as a failure, as an empty body does above.
    if (parser.parse(body, reader, NBT::Endian::Little) <= 0) return std::nullopt;
    return level;
}

} // namespace Minecraft
