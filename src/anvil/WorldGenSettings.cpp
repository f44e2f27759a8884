/*
 * Reads the whole settings file, inflates it and walks its NBT tags with a callback that looks for
 * the seed in the root and in the two compounds it enters below it.
 */
#include "anvil/WorldGenSettings.h"

#include "common/Path.h"
#include "io/Inflate.h"
#include "io/WholeFile.h"
#include "nbt/Parser.h"

namespace anvil {

std::string worldGenSettingsPath(const std::string& worldFolder) {
    return joinPath(worldFolder, "dimensions", "minecraft", "overworld", "data", "minecraft",
                    "world_gen_settings.dat");
}

std::optional<std::int64_t> readWorldGenSeed(const std::string& worldFolder) {
    const std::vector<std::uint8_t> file = readWholeFile(worldGenSettingsPath(worldFolder));
    if (file.empty()) return std::nullopt;
    const std::vector<std::uint8_t> document = inflateBytes(file, gzipWindowBits);
    if (document.empty()) return std::nullopt;

    std::optional<std::int64_t> seed;
    int depth = 0; // compounds entered: the root, then "data" or "WorldGenSettings"
    // Returning true passes over a tag's content, false goes into it. Only entered compounds raise
    // the depth, and each End lowers it, so a "seed" nested deeper is not met.
    auto onTag = [&](const NBT::Tag& tag) {
        if (tag.is(NBT::TagType::End)) {
            --depth;
            return false;
        }
        if (tag.is(NBT::TagType::Compound)) {
            const bool enter = depth == 0 || (depth == 1 && (tag.isNamed("data") || tag.isNamed("WorldGenSettings")));
            if (enter) ++depth;
            return !enter;
        }
        // The first long wins; a "seed" of another type is ignored.
        if (tag.isNamed("seed") && tag.is(NBT::TagType::Long) && !seed) seed = tag.get<std::int64_t>();
        return true;
    };
    NBT::Parser parser;
    // A document that fails to parse gives no seed, even if one was met before the failure.
    if (parser.parse(document, onTag, {}, NBT::Endian::Big) <= 0) return std::nullopt;
    return seed;
}

} // namespace anvil
