/*
 * Writes the two kinds of LevelDB file from plain entries, so that tests can give the readers
 * content they know. For a table, buildTable groups entries into blocks, notes each block's place
 * in an index block and closes with the footer. For a log, writeBatch makes a payload and
 * LogWriter::addRecord cuts it into physical records. Entries are written in the order given, so
 * the caller has to supply them in key order.
 */
#include "support/LevelDbBuilder.h"

#include "io/Inflate.h"
#include "support/Deflate.h"

#include <algorithm>

Bytes bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Seven bits go into each byte, lowest first, and a set top bit says that more follow: 300 becomes
// 0xAC 0x02. Zero still takes one byte.
void appendVarint(Bytes& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

namespace {

// Little-endian; width may be at most 8, the bytes in value.
void appendFixed(Bytes& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

} // namespace

Bytes internalKey(std::string_view userKey, std::uint64_t sequence, LevelDB::EntryKind kind) {
    Bytes key = bytesOf(userKey);
    // The sequence takes the upper 56 bits and the kind the lowest byte, which is written first:
    // sequence 5 with a kind of 1 gives 0x501, stored as 01 05 and six zeros.
    appendFixed(key, sequence << 8 | static_cast<std::uint8_t>(kind), 8);
    return key;
}

// An entry stores only what its key adds to the previous key: after "apple", "apply" is written as
// 4 shared bytes and one of its own. Each 16th entry stores its key whole as a restart point,
// where a reader can begin without the keys before it. The restart offsets and their count follow
// the entries.
Bytes buildBlock(const std::vector<std::pair<Bytes, Bytes>>& entries) {
    constexpr std::size_t restartInterval = 16;
    Bytes block;
    std::vector<std::uint32_t> restarts;
    Bytes previous;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [key, value] = entries[i];
        std::size_t shared = 0;
        if (i % restartInterval == 0) restarts.push_back(static_cast<std::uint32_t>(block.size()));
        else
            while (shared < key.size() && shared < previous.size() && key[shared] == previous[shared]) ++shared;
        appendVarint(block, shared);
        appendVarint(block, key.size() - shared);
        appendVarint(block, value.size());
        block.insert(block.end(), key.begin() + static_cast<std::ptrdiff_t>(shared), key.end());
        append(block, value);
        previous = key;
    }
    // An empty block still lists one restart at 0, so buildBlock({}) gives 8 bytes: the offset and
    // a count of 1.
    if (restarts.empty()) restarts.push_back(0);
    for (std::uint32_t restart : restarts) appendFixed(block, restart, 4);
    appendFixed(block, restarts.size(), 4);
    return block;
}

Bytes storeBlock(const Bytes& block, std::uint8_t compression) {
    Bytes stored = block;
    // 2 means zlib and 4 raw deflate; with other values the bytes stay as they are, and the type
    // byte records the value given.
    if (compression == 2) stored = deflateBytes(block, zlibWindowBits);
    if (compression == 4) stored = deflateBytes(block, rawDeflateWindowBits);
    stored.push_back(compression);
    appendFixed(stored, 0, 4); // checksum, never checked
    return stored;
}

Bytes blockHandle(std::uint64_t offset, std::uint64_t size) {
    Bytes handle;
    appendVarint(handle, offset);
    appendVarint(handle, size);
    return handle;
}

Bytes tableFooter(const Bytes& metaindexHandle, const Bytes& indexHandle) {
    Bytes footer = metaindexHandle;
    append(footer, indexHandle);
    // The handles vary in length, so padding gives the footer a fixed 48 bytes and a reader can
    // find it from the end of the file. Four varints of at most 10 bytes fit in 40, so resize does
    // not cut them.
    footer.resize(40, 0);
    appendFixed(footer, 0xdb4775248b80fb57ULL, 8);
    return footer;
}

Bytes buildTable(const std::vector<TableEntry>& entries, const TableOptions& options) {
    Bytes table;
    std::vector<std::pair<Bytes, Bytes>> index;
    auto addBlock = [&](const std::vector<std::pair<Bytes, Bytes>>& blockEntries) {
        Bytes stored = storeBlock(buildBlock(blockEntries), options.compression);
        // A handle's size leaves out the 5 bytes storeBlock appends, type and checksum, though
        // they do count towards the next block's offset.
        const std::size_t size = stored.size() - 5;
        // The index key is the block's last key, so a search goes to the first index entry not
        // below its target. The offset is the table's size and must be taken before the block is
        // appended.
        index.emplace_back(blockEntries.back().first, blockHandle(table.size(), size));
        append(table, stored);
    };
    std::vector<std::pair<Bytes, Bytes>> pending;
    for (const TableEntry& entry : entries) {
        pending.emplace_back(internalKey(entry.userKey, entry.sequence, entry.kind), bytesOf(entry.value));
        if (pending.size() == options.entriesPerBlock) {
            addBlock(pending);
            pending.clear();
        }
    }
    // Writes the last, partly filled block. With entriesPerBlock 0 the test above never matches,
    // and all entries end up in this one.
    if (!pending.empty()) addBlock(pending);

    Bytes metaindex = storeBlock(buildBlock({}), 0);
    Bytes metaindexHandle = blockHandle(table.size(), metaindex.size() - 5);
    append(table, metaindex);
    Bytes indexBlock = storeBlock(buildBlock(index), options.compression);
    Bytes indexHandle = blockHandle(table.size(), indexBlock.size() - 5);
    append(table, indexBlock);
    append(table, tableFooter(metaindexHandle, indexHandle));
    return table;
}

BatchOp putOp(std::string key, std::string value) { return {LevelDB::EntryKind::Value, std::move(key), std::move(value)}; }
BatchOp deleteOp(std::string key) { return {LevelDB::EntryKind::Deletion, std::move(key), {}}; }

Bytes writeBatch(std::uint64_t sequence, const std::vector<BatchOp>& operations) {
    Bytes batch;
    appendFixed(batch, sequence, 8);
    appendFixed(batch, operations.size(), 4);
    for (const BatchOp& op : operations) {
        batch.push_back(static_cast<std::uint8_t>(op.kind));
        appendVarint(batch, op.key.size());
        append(batch, bytesOf(op.key));
        // A deletion ends after its key, without even a zero value length.
        if (op.kind == LevelDB::EntryKind::Value) {
            appendVarint(batch, op.value.size());
            append(batch, bytesOf(op.value));
        }
    }
    return batch;
}

void LogWriter::addPhysical(std::uint8_t type, const Bytes& payload) {
    appendFixed(bytes, 0, 4); // checksum, never checked
    appendFixed(bytes, payload.size(), 2);
    bytes.push_back(type);
    append(bytes, payload);
}

// Splits a record so that no part crosses a 32768-byte block. Type 1 is a whole record, 2 a first,
// 3 a middle and 4 a last part: 40000 bytes in an empty log become 32761 of type 2 and 7239 of
// type 4. An empty record still writes one header, of type 1, because the loop runs before it
// tests.
void LogWriter::addRecord(const Bytes& record) {
    constexpr std::size_t blockSize = 32768, headerSize = 7;
    std::size_t done = 0;
    bool first = true;
    do {
        const std::size_t left = blockSize - bytes.size() % blockSize;
        // Too short for a header, so the rest of the block is padded and the part starts in the
        // next one. Exactly 7 bytes do take a header, with an empty payload.
        if (left < headerSize) {
            addPadding(left);
            continue;
        }
        const std::size_t size = std::min(record.size() - done, left - headerSize);
        const bool last = done + size == record.size();
        const std::uint8_t type = first && last ? 1 : first ? 2 : last ? 4 : 3;
        addPhysical(type, Bytes(record.begin() + static_cast<std::ptrdiff_t>(done),
                                record.begin() + static_cast<std::ptrdiff_t>(done + size)));
        done += size;
        first = false;
        if (last) break;
    } while (true);
}
