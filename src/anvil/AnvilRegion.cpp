#include "anvil/AnvilRegion.h"

#include "anvil/ChunkCompression.h"
#include "anvil/RegionFileName.h"
#include "io/Inflate.h"
#include "io/WholeFile.h"
#include "common/ByteOrder.h"
#include "common/FileSlots.h"
#include "common/Path.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <cstring>

namespace {

constexpr std::size_t sectorSize = 4096;
constexpr std::size_t headerSize = 2 * sectorSize;
constexpr std::size_t recordHeaderSize = 5; // length and compression byte

// Real region files hold a few MB (a region of 1024 large chunks about 30 MB). A body that
// the header says is longer is not read whole: its records are read one at a time, so a
// sparse or damaged file cannot make the reader hold gigabytes.
constexpr std::uint64_t maxWholeBodySize = std::uint64_t{64} << 20;
// The game writes a record inline only up to 255 sectors and moves longer ones to .mcc files.
constexpr std::uint64_t maxRecordSectors = 255;

// The end of the last sector that some present entry points at (an entry of count 0 still
// reaches into its first sector).
std::uint64_t referencedEnd(const std::vector<RegionEntry>& entries) {
    std::uint64_t end = headerSize;
    for (const RegionEntry& entry : entries) {
        if (!entry.present()) continue;
        std::uint64_t sectors = std::max<std::uint32_t>(entry.sectorCount(), 1);
        end = std::max(end, (entry.sectorOffset() + sectors) * sectorSize);
    }
    return end;
}

bool readTable(std::ifstream& file, std::uint8_t (&table)[sectorSize]) {
    file.read(reinterpret_cast<char*>(table), sectorSize);
    return static_cast<std::size_t>(file.gcount()) == sectorSize;
}

} // namespace

AnvilRegion::AnvilRegion(std::int32_t x, std::int32_t z) : x(x), z(z) {}

std::string AnvilRegion::path() const { return joinPath(folder, regionFileName(x, z)); }

bool AnvilRegion::open(const std::string& regionFolder) {
    std::lock_guard lock(mutex);
    close();
    folder = regionFolder;
    openError.clear();
    // Only regular files: opening a named pipe would wait for a writer for ever.
    if (!isRegularFile(path())) {
        std::error_code error;
        bool exists = std::filesystem::exists(path(), error);
        openError = error ? error.message() : exists ? "not a regular file" : "cannot open it";
        return false;
    }
    FileSlot slot;
    errno = 0;
    std::ifstream file(path(), std::ios::binary);
    if (!file.is_open()) {
        openError = errno != 0 ? std::strerror(errno) : "cannot open it";
        return false;
    }
    opened = readHeader(file);
    return opened;
}

std::string AnvilRegion::error() const {
    std::lock_guard lock(mutex);
    return openError;
}

bool AnvilRegion::isOpen() const {
    std::lock_guard lock(mutex);
    return opened;
}

bool AnvilRegion::readHeader(std::ifstream& file) {
    std::uint8_t table[sectorSize];
    if (!readTable(file, table)) return false;
    entries.assign(1024, RegionEntry{});
    chunkCount = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint8_t* location = table + 4 * i;
        std::uint32_t offset = static_cast<std::uint32_t>(location[0] << 16 | location[1] << 8 | location[2]);
        entries[i] = {static_cast<std::int32_t>(i), offset | static_cast<std::uint32_t>(location[3]) << 24, 0};
        if (entries[i].present()) ++chunkCount;
    }
    if (!readTable(file, table)) return false;
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].timestamp = loadBigEndian<std::uint32_t>(table + 4 * i);
    return true;
}

bool AnvilRegion::hasChunk(std::int32_t chunkX, std::int32_t chunkZ) const {
    return !entries.empty() && entries[regionEntryIndex(chunkX, chunkZ)].present();
}

AnvilRegion::ChunkIterator AnvilRegion::begin() const { return {&entries, 0}; }
AnvilRegion::ChunkIterator AnvilRegion::end() const { return {&entries, entries.size()}; }

void AnvilRegion::readBody() {
    std::error_code error;
    std::uint64_t fileSize = std::filesystem::file_size(path(), error);
    std::uint64_t end = std::min(referencedEnd(entries), error ? headerSize : std::max(fileSize, headerSize));
    wholeBody = end - headerSize <= maxWholeBodySize;
    body = wholeBody ? readFileRangeIntoPages(path(), headerSize, end - headerSize, bodyPool.get())
                     : std::make_shared<PageBuffer>(0);
}

// For a body too long to read whole: the entry's sectors alone, as a body of their own in
// which the record starts at the entry's own position.
std::shared_ptr<ChunkData> AnvilRegion::readRecordAlone(const std::string& regionFolder,
                                                        const RegionEntry& entry) const {
    std::uint64_t sectors = std::clamp<std::uint64_t>(entry.sectorCount(), 1, maxRecordSectors);
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
        readFileRange(joinPath(regionFolder, regionFileName(x, z)), std::uint64_t{entry.sectorOffset()} * sectorSize,
                      sectors * sectorSize));
    RegionEntry atStart = entry;
    atStart.location = 2 | (entry.location & 0xFF000000u); // cutRecord counts from sector 2
    VectorView view(*bytes);
    return cutRecord(std::move(bytes), view, atStart);
}

std::shared_ptr<ChunkData> AnvilRegion::readChunk(const RegionEntry& entry) {
    std::shared_ptr<const PageBuffer> bytes;
    std::string externalFolder;
    bool whole;
    {
        std::lock_guard lock(mutex);
        if (!opened || !entry.present()) return nullptr;
        if (!body) readBody();
        bytes = body;
        externalFolder = folder;
        whole = wholeBody;
    }
    std::shared_ptr<ChunkData> chunk;
    if (whole) {
        VectorView view(bytes->data(), bytes->size());
        chunk = cutRecord(std::move(bytes), view, entry);
    } else {
        chunk = readRecordAlone(externalFolder, entry);
    }
    bool external = chunk && isExternalChunk(chunk->compression) && isKnownCompression(chunk->compression);
    if (external && !readExternalPayload(externalFolder, *chunk)) return nullptr;
    return chunk;
}

std::shared_ptr<ChunkData> AnvilRegion::cutRecord(std::shared_ptr<const void> owner, VectorView bytes,
                                                  const RegionEntry& entry) const {
    auto start = static_cast<std::uint64_t>(entry.sectorOffset() - 2) * sectorSize;
    if (start > bytes.size() || bytes.size() - start < recordHeaderSize) return nullptr;
    std::uint32_t length = loadBigEndian<std::uint32_t>(bytes.data() + start);
    if (length == 0 || length > bytes.size() - start - 4) return nullptr;
    auto chunk = std::make_shared<ChunkData>();
    int index = entry.index & 1023;
    chunk->x = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << 5 | static_cast<std::uint32_t>(index & 31));
    chunk->z = z * 32 + index / 32;
    chunk->length = length;
    chunk->compression = bytes.data()[start + 4];
    chunk->data = bytes.slice(start + recordHeaderSize, length - 1);
    chunk->storage = std::move(owner);
    return chunk;
}

// An external chunk's payload is the whole of its .mcc file, read under an open-file slot.
bool AnvilRegion::readExternalPayload(const std::string& externalFolder, ChunkData& chunk) const {
    // The payload cannot be longer than the document it holds.
    auto payload = std::make_shared<const std::vector<std::uint8_t>>(
        readWholeFile(joinPath(externalFolder, externalChunkFileName(chunk.x, chunk.z)), inflateLimit));
    if (payload->empty()) return false;
    chunk.data = VectorView(*payload);
    chunk.storage = std::move(payload);
    return true;
}

void AnvilRegion::readBodiesInto(std::shared_ptr<PageBufferPool> pool) {
    std::lock_guard lock(mutex);
    bodyPool = std::move(pool);
}

void AnvilRegion::hold() {
    std::lock_guard lock(mutex);
    held = true;
}

void AnvilRegion::release() {
    std::lock_guard lock(mutex);
    held = false;
    body.reset();
    if (closePending) {
        closePending = false;
        close();
    }
}

void AnvilRegion::closeOrDefer() {
    std::lock_guard lock(mutex);
    if (held) closePending = true;
    else close();
}

void AnvilRegion::releaseBody() {
    std::lock_guard lock(mutex);
    body.reset();
}

void AnvilRegion::close() {
    opened = false;
    body.reset();
    // A world's regions stay listed for the whole run: only the count outlives the header.
    std::vector<RegionEntry>().swap(entries);
}
