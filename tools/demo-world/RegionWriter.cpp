/*
 * Compresses encoded chunks into records held in memory, then builds the region file from them and
 * writes it in one go. Call addChunk for the region's chunks before save, which returns false if
 * the file cannot be opened.
 */
#include "RegionWriter.h"

#include "common/FileSlots.h"
#include "common/Path.h"

#include <fmt/format.h>

#include <fstream>

namespace demo {

void RegionWriter::addChunk(int chunkX, int chunkZ, const std::vector<std::uint8_t>& document) {
    RegionRecord record;
    // The mask also folds negative coordinates into 0 to 31: chunk (-1, 2) gets 2 * 32 + 31 = 95.
    record.index = (chunkZ & 31) * 32 + (chunkX & 31);
    record.compression = 2;
    record.payload = compressChunkPayload(document, 2);
    // The compressor sizes its output for the worst case, many times the usual result.
    record.payload.shrink_to_fit();
    record.timestamp = 1765800000;
    records.push_back(std::move(record));
}

bool RegionWriter::save(const std::string& folder) const {
    std::vector<std::uint8_t> bytes = buildRegionFile(records);
    FileSlot slot;
    std::ofstream file(joinPath(folder, fmt::format("r.{}.{}.mca", regionX, regionZ)), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace demo
