/*
 * Builds the demo world's level.dat in memory as NBT, compresses it as gzip and writes it out in
 * one go. The data version is shared with the chunk encoder, so both kinds of file carry the same
 * one.
 */
#include "LevelDat.h"

#include "ChunkNbt.h"
#include "common/FileSlots.h"
#include "support/Deflate.h"
#include "support/NbtBuilder.h"

#include <fstream>

namespace demo {

// Replaces an existing file. The spawn is given as x, y, z; a seed of 2^63 or more is stored as a
// negative number with the same bits.
bool writeLevelDat(const std::string& path, std::uint64_t seed, std::array<int, 3> spawn) {
    NbtNode data = nbtCompound({
        {"DataVersion", nbtInt(dataVersion)},
        {"LevelName", nbtString("Cartolux Demo")},
        {"GameType", nbtInt(0)},
        {"Time", nbtLong(24000 * 3 + 6000)},
        {"DayTime", nbtLong(24000 * 3 + 6000)},
        {"LastPlayed", nbtLong(1765800000000)},
        {"RandomSeed", nbtLong(static_cast<std::int64_t>(seed))},
        {"Version", nbtCompound({{"Id", nbtInt(dataVersion)},
                                 {"Name", nbtString("26.1.2")},
                                 {"Series", nbtString("main")},
                                 {"Snapshot", nbtByte(0)}})},
        {"allowCommands", nbtByte(0)},
        {"difficulty_settings",
         nbtCompound({{"difficulty", nbtString("normal")}, {"hardcore", nbtByte(0)}, {"locked", nbtByte(0)}})},
        {"initialized", nbtByte(1)},
        {"spawn", nbtCompound({{"dimension", nbtString("minecraft:overworld")},
                               {"pitch", nbtFloat(0)},
                               {"pos", nbtIntArray({spawn[0], spawn[1], spawn[2]})},
                               {"yaw", nbtFloat(0)}})},
        {"version", nbtInt(19133)},
    });
    std::vector<std::uint8_t> document = encodeNbt(nbtCompound({{"Data", data}}));
    std::vector<std::uint8_t> compressed = deflateBytes(document, 31);
    // Declared before the stream, so it is destroyed after the file has closed.
    FileSlot slot;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(compressed.data()), static_cast<std::streamsize>(compressed.size()));
    // A failed open leaves the stream in a failed state that write does not clear, so false covers
    // that case too.
    return static_cast<bool>(file);
}

} // namespace demo
