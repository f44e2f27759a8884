/*
 * Turns a log image into entries in two stages: gatherRecords() joins the physical records into
 * whole batches, then deliverRecords() decodes each batch for the handler. Unfragmented records
 * stay views into the caller's bytes, while fragmented ones are views into buffers the reader
 * owns. With keeping on, the gathered records survive the call and a repeat over the same bytes
 * skips the first stage.
 */
#include "leveldb/LogReader.h"

#include "leveldb/ByteCursor.h"

#include <fmt/format.h>

namespace LevelDB {

namespace {

enum RecordType : std::uint8_t { Zero = 0, Full = 1, First = 2, Middle = 3, Last = 4 };
enum BatchTag : std::uint8_t { Delete = 0, Put = 1 };

bool isZeroHeader(const std::uint8_t* header) {
    for (std::size_t i = 0; i < logHeaderSize; ++i)
        if (header[i] != 0) return false;
    return true;
}

} // namespace

bool LogReader::gatherRecords(VectorView data, Records& records) {
    std::vector<std::uint8_t> fragments;
    bool inFragment = false;
    std::size_t offset = 0;
    while (offset + logHeaderSize < data.size()) {
        // At offset 32765 only 3 bytes of the block remain, too few for a 7-byte header, so the
        // offset moves on to 32768.
        if (logBlockSize - offset % logBlockSize < logHeaderSize) {
            offset += logBlockSize - offset % logBlockSize;
            continue;
        }
        const std::uint8_t* header = data.data() + offset;
        if (isZeroHeader(header)) break;
        const std::size_t length = loadLittleEndian<std::uint16_t>(header + 4);
        const std::uint8_t type = header[6];
        // The loop condition keeps this subtraction from wrapping. With 100 bytes and a header at
        // 60, 33 payload bytes remain, so a length of 40 ends the log; fragments gathered so far
        // are dropped.
        if (length > data.size() - offset - logHeaderSize) break;
        VectorView payload = data.slice(offset + logHeaderSize, length);
        switch (type) {
        case Full:
            if (inFragment) return refuse("Full, in fragment");
            records.complete.push_back(payload);
            break;
        case First:
            if (inFragment) return refuse("First, in fragment");
            fragments.assign(payload.begin(), payload.end());
            inFragment = true;
            break;
        case Middle:
            if (!inFragment) return refuse("Middle, no fragment");
            fragments.insert(fragments.end(), payload.begin(), payload.end());
            break;
        case Last:
            if (!inFragment) return refuse("Last, no fragment");
            fragments.insert(fragments.end(), payload.begin(), payload.end());
            // The view is taken after the move, from the stored vector. Later growth of
            // `assembled` moves the inner vectors, which keeps their heap bytes in place and the
            // view valid.
            records.assembled.push_back(std::move(fragments));
            records.complete.push_back(records.assembled.back());
            fragments = {};
            inFragment = false;
            break;
        default: return refuse(fmt::format("Unknown type {:d}", type));
        }
        offset += logHeaderSize + length;
    }
    return true;
}

// Runs to the end of the record; `count` is read only to step past it. The 12 header bytes are
// present because deliverRecords() skips shorter records.
bool LogReader::deliverBatch(VectorView record, const EntryHandler& handler) {
    ByteCursor cursor(record);
    std::uint64_t sequence = 0;
    std::uint32_t count = 0;
    cursor.fixed(sequence);
    cursor.fixed(count);
    while (!cursor.atEnd()) {
        std::uint8_t tag = 0;
        cursor.byte(tag);
        Entry entry;
        // Deletions use up a number too: a batch starting at 100 with put, delete, put yields 100,
        // 101 and 102.
        entry.sequence = sequence++;
        if (tag == Put) {
            entry.kind = EntryKind::Value;
            if (!cursor.lengthPrefixed(entry.key) || !cursor.lengthPrefixed(entry.value))
                return refuse("Invalid batch entry");
        } else if (tag == Delete) {
            entry.kind = EntryKind::Deletion;
            if (!cursor.lengthPrefixed(entry.key)) return refuse("Invalid batch entry");
        } else {
            return refuse(fmt::format("Unknown tag {:d}", tag));
        }
        // Log keys carry no internal trailer, so the stored key already is the user key.
        entry.userKey = entry.key;
        handler(entry);
    }
    return true;
}

bool LogReader::gather(VectorView data) {
    const bool kept = keeping && !gathered.empty() && data.data() == gathered.data() && data.size() == gathered.size();
    if (kept) return true;
    records = {};
    // Forgotten before gathering, so that after a failure the partial records cannot pass for kept
    // ones.
    gathered = {};
    if (!gatherRecords(data, records)) return false;
    if (keeping) gathered = data;
    return true;
}

std::int64_t LogReader::readEntries(VectorView data, const EntryHandler& handler) {
    if (data.size() <= logHeaderSize) return 0;
    if (!gather(data)) return -1;
    const bool delivered = deliverRecords(handler);
    // The views point into the caller's bytes, which need not outlive this call unless keeping was
    // asked for.
    if (!keeping) records = {};
    return delivered ? 0 : -1;
}

bool LogReader::deliverRecords(const EntryHandler& handler) {
    for (VectorView record : records.complete) {
        // A record of 12 bytes or fewer has no operation after its batch header.
        if (record.size() <= batchHeaderSize) continue;
        if (!deliverBatch(record, handler)) return false;
    }
    return true;
}

} // namespace LevelDB
