#include "anvil/AnvilRegion.h"

#include "anvil/ChunkCompression.h"
#include "anvil/RegionFileName.h"
#include "io/WholeFile.h"
#include "common/ByteOrder.h"
#include "common/FileSlots.h"
#include "common/Path.h"

namespace {

constexpr std::size_t sectorSize = 4096;
constexpr std::size_t headerSize = 2 * sectorSize;
constexpr std::size_t recordHeaderSize = 5; // length and compression byte

bool readTable(std::ifstream& file, std::uint8_t (&table)[sectorSize]) {
    file.read(reinterpret_cast<char*>(table), sectorSize);
    return static_cast<std::size_t>(file.gcount()) == sectorSize;
}

} // namespace

AnvilRegion::AnvilRegion(std::int32_t x, std::int32_t z) : x(x), z(z), entries(1024) {}

std::string AnvilRegion::path() const { return joinPath(folder, regionFileName(x, z)); }

bool AnvilRegion::open(const std::string& regionFolder) {
    std::lock_guard lock(mutex);
    close();
    folder = regionFolder;
    FileSlot slot;
    std::ifstream file(path(), std::ios::binary);
    opened = file.is_open() && readHeader(file);
    return opened;
}

bool AnvilRegion::isOpen() const {
    std::lock_guard lock(mutex);
    return opened;
}

bool AnvilRegion::readHeader(std::ifstream& file) {
    std::uint8_t table[sectorSize];
    if (!readTable(file, table)) return false;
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
    return entries[regionEntryIndex(chunkX, chunkZ)].present();
}

AnvilRegion::ChunkIterator AnvilRegion::begin() const { return {&entries, 0}; }
AnvilRegion::ChunkIterator AnvilRegion::end() const { return {&entries, entries.size()}; }

void AnvilRegion::readBody() {
    std::vector<std::uint8_t> bytes;
    FileSlot slot;
    std::ifstream file(path(), std::ios::binary | std::ios::ate);
    std::streamoff size = file.is_open() && isRegularFile(path()) ? static_cast<std::streamoff>(file.tellg()) : 0;
    if (size > static_cast<std::streamoff>(headerSize)) {
        bytes.resize(static_cast<std::size_t>(size) - headerSize);
        file.seekg(headerSize, std::ios::beg);
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(file.gcount()));
    }
    body = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

std::shared_ptr<ChunkData> AnvilRegion::readChunk(const RegionEntry& entry) {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::string externalFolder;
    {
        std::lock_guard lock(mutex);
        if (!opened || !entry.present()) return nullptr;
        if (!body) readBody();
        bytes = body;
        externalFolder = folder;
    }
    auto chunk = cutRecord(std::move(bytes), entry);
    bool external = chunk && isExternalChunk(chunk->compression) && isKnownCompression(chunk->compression);
    if (external && !readExternalPayload(externalFolder, *chunk)) return nullptr;
    return chunk;
}

std::shared_ptr<ChunkData> AnvilRegion::cutRecord(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                                  const RegionEntry& entry) const {
    auto start = static_cast<std::uint64_t>(entry.sectorOffset() - 2) * sectorSize;
    if (start > bytes->size() || bytes->size() - start < recordHeaderSize) return nullptr;
    std::uint32_t length = loadBigEndian<std::uint32_t>(bytes->data() + start);
    if (length == 0 || length > bytes->size() - start - 4) return nullptr;
    auto chunk = std::make_shared<ChunkData>();
    int index = entry.index & 1023;
    chunk->x = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << 5 | static_cast<std::uint32_t>(index & 31));
    chunk->z = z * 32 + index / 32;
    chunk->length = length;
    chunk->compression = (*bytes)[start + 4];
    chunk->data = VectorView(*bytes).slice(start + recordHeaderSize, length - 1);
    chunk->storage = std::move(bytes);
    return chunk;
}

// An external chunk's payload is the whole of its .mcc file, read under an open-file slot.
bool AnvilRegion::readExternalPayload(const std::string& externalFolder, ChunkData& chunk) const {
    auto payload = std::make_shared<const std::vector<std::uint8_t>>(
        readWholeFile(joinPath(externalFolder, externalChunkFileName(chunk.x, chunk.z))));
    if (payload->empty()) return false;
    chunk.data = VectorView(*payload);
    chunk.storage = std::move(payload);
    return true;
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
}
