#pragma once
// One Anvil region file: 32 x 32 chunks.
//   offset 0     4096 bytes  1024 locations (RegionEntry.h)
//   offset 4096  4096 bytes  1024 timestamps, uint32 big-endian
//   offset 8192  sectors of 4096 bytes holding the chunk records:
//                uint32 big-endian length L, then L bytes: the compression byte and the
//                compressed NBT document (ChunkCompression.h)
// The last sector may be cut short; a record is taken when its L bytes are in the file.
//
// Lifecycle: open reads the header; the first readChunk reads the whole body (everything
// after the header up to the end of the last sector the header points at) in one go, and
// later records are cut out of memory. A body longer than a sane size is never held: its
// records are then read one at a time. The file itself is
// open only during those two reads, each under its own open-file slot, so a region never
// keeps a slot while it waits for its loader, and loaders that need more files (external
// chunks, images) can always get one.
//
// A loader thread hold()s the region while it reads records, and the thread walking the
// regions calls closeOrDefer() when it moves on; whichever of the two comes last closes the
// region. Closing, and release(), drop the region's share of the body: records already cut
// keep it alive, and it is freed with the last of them. Closing also drops the entries
// (chunkCount stays), so memory does not grow with the number of regions walked.

#include "anvil/ChunkData.h"
#include "anvil/RegionEntry.h"
#include "io/PageBuffer.h"
#include "io/PageBufferPool.h"
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AnvilRegion {
public:
    class ChunkIterator;

    AnvilRegion(std::int32_t x, std::int32_t z);

    // Reads the header of folder/r.X.Z.mca; true when both tables were read whole. Only
    // then is the region open, and can records be read. A file that is not a regular file
    // or cannot be opened is reported by error(); a short header is not an error (the game
    // leaves empty region files).
    bool open(const std::string& folder);
    std::string error() const; // why the last open could not open the file, or empty
    bool isOpen() const;
    bool hasChunk(std::int32_t chunkX, std::int32_t chunkZ) const;
    // The present entries, in slot order.
    ChunkIterator begin() const;
    ChunkIterator end() const;
    // The record of a present entry, or empty when the file is not open or the record does
    // not lie inside the file. For an external chunk of a known method the payload is its
    // .mcc file, and a missing or empty one gives no record either.
    std::shared_ptr<ChunkData> readChunk(const RegionEntry& entry);

    void hold();
    void release();      // the loader is done: drops the body, closes if a close was deferred
    void closeOrDefer(); // closes now, or when the loader releases the region
    void releaseBody();  // drops the region's share of the body; a later readChunk reads it again
    // Bodies are read into buffers from `pool` from now on (see PageBufferPool.h).
    void readBodiesInto(std::shared_ptr<PageBufferPool> pool);

    const std::int32_t x;
    const std::int32_t z;
    std::int32_t chunkCount = 0; // entries with a sector offset of 2 or more
    std::vector<RegionEntry> entries; // all 1024 once a header was read; dropped on closing

private:
    bool readHeader(std::ifstream& file);
    void readBody();
    std::shared_ptr<ChunkData> readRecordAlone(const std::string& regionFolder, const RegionEntry& entry) const;
    void close();
    // The record of `entry` in `bytes` (the body from sector 2 on), kept alive by `owner`.
    std::shared_ptr<ChunkData> cutRecord(std::shared_ptr<const void> owner, VectorView bytes,
                                         const RegionEntry& entry) const;
    bool readExternalPayload(const std::string& folder, ChunkData& chunk) const;

    std::string path() const;

    mutable std::mutex mutex; // guards everything below
    bool held = false;
    bool closePending = false;
    bool opened = false; // the header was read whole and the region is not closed
    std::string folder;
    std::string openError;
    std::shared_ptr<const PageBuffer> body;
    std::shared_ptr<PageBufferPool> bodyPool; // or null: bodies get pages of their own
    bool wholeBody = true; // false: the body is too long to hold, records are read alone
};

class AnvilRegion::ChunkIterator {
public:
    ChunkIterator(const std::vector<RegionEntry>* entries, std::size_t at) : entries(entries), at(at) { skipAbsent(); }

    const RegionEntry& operator*() const { return (*entries)[at]; }
    const RegionEntry* operator->() const { return &(*entries)[at]; }
    ChunkIterator& operator++() {
        ++at;
        skipAbsent();
        return *this;
    }
    bool operator==(const ChunkIterator& other) const { return at == other.at; }

private:
    void skipAbsent() {
        while (at < entries->size() && !(*entries)[at].present()) ++at;
    }

    const std::vector<RegionEntry>* entries;
    std::size_t at;
};
