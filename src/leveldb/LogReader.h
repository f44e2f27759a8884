#pragma once
// Reads the LevelDB write-ahead log (".log"): 32768-byte blocks of physical records
//   uint32 checksum (not checked), uint16 LE length, uint8 type, `length` payload bytes
// A record never spans blocks: one too big is cut into fragments, a first (2), middles (3)
// and a last (4); one that fits is full (1). A block's last 1 to 6 bytes, too few for a
// header, are zero padding. Each complete record is one write batch:
//   uint64 LE sequence, uint32 LE count, then per operation a tag:
//   1 put: varint32 key length, key, varint32 value length, value
//   0 delete: varint32 key length, key
// The operations take the sequence numbers sequence, sequence + 1, ... in order.
//
// A record cut off by the end of the file (the game stopped while writing) ends the log;
// so does a header of zeros (space the file system reserved but that was never written).
// Complete records before either are kept.
//
// Failure texts. Records are gathered first, and any of these delivers nothing:
// "Full, in fragment", "First, in fragment", "Middle, no fragment", "Last, no fragment",
// "Unknown type {type}". While delivering batches, entries before these stay delivered:
// "Unknown tag {tag}", "Invalid batch entry" (a length reaching past its record).

#include "leveldb/Reader.h"

namespace LevelDB {

inline constexpr std::size_t logBlockSize = 32768;
inline constexpr std::size_t logHeaderSize = 7;
inline constexpr std::size_t batchHeaderSize = 12;

class LogReader : public Reader {
public:
    LogReader() = default;
    // Kept records point into each other, so a reader moves but is never copied.
    LogReader(const LogReader&) = delete;
    LogReader& operator=(const LogReader&) = delete;
    LogReader(LogReader&&) = default;
    LogReader& operator=(LogReader&&) = default;

    std::int64_t readEntries(VectorView data, const EntryHandler& handler) override;

    // Gathering the records costs more than delivering them. A reader told to keep them
    // delivers a log it has read before again from the records it gathered then: the
    // caller promises that bytes handed over again at the same place are the same bytes.
    void keepRecords() { keeping = true; }

private:
    struct Records {
        std::vector<VectorView> complete;                   // in log order
        std::vector<std::vector<std::uint8_t>> assembled; // the fragmented ones, joined
    };

    // The complete records of the log in `records`; false on a fragment or type failure.
    bool gather(VectorView data);
    bool gatherRecords(VectorView data, Records& records);
    bool deliverRecords(const EntryHandler& handler);
    bool deliverBatch(VectorView record, const EntryHandler& handler);

    Records records;
    bool keeping = false;
    VectorView gathered; // the bytes `records` were gathered from, while kept
};

} // namespace LevelDB
