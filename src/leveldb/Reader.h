#pragma once
// The readers of the two LevelDB file kinds (LevelReader: ".ldb" tables, LogReader: the
// ".log" write-ahead log). Each parses one file image held in memory and hands every entry
// it finds to the caller, in the file's own order; it neither merges files nor resolves
// versions (NewestVersions.h does that). Failures return -1 and leave their text in
// `error`; entries delivered before a failure stay delivered. Nothing is read outside the
// image, a block or a record, whatever lengths the file states.
//
// Three ways to receive entries:
//   EntryHandler   every entry with its user key, sequence number and kind (Entry.h)
//   EntryCallback  the key as stored (a table's internal key, the log's user key) and the
//                  value; a deletion from the log has an empty value
//   Visitor        the same two arguments through a virtual call
// Keys and values are valid only during the call: they point into the reader's buffers.

#include "common/VectorView.h"
#include "leveldb/Entry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace LevelDB {

using EntryHandler = std::function<void(const Entry& entry)>;
using EntryCallback = std::function<void(const std::vector<std::uint8_t>& key, VectorView value)>;
// Hands every entry of one file to a handler and returns the reader's status: a reader
// over a file image (Reader::walk) or over a table read from its file (LevelReader::walk).
using EntryWalk = std::function<std::int64_t(const EntryHandler& handler)>;

class Visitor {
public:
    virtual ~Visitor() = default;
    virtual void visit(const std::vector<std::uint8_t>& key, VectorView value) = 0;
};

class Reader {
public:
    virtual ~Reader() = default;

    // 0 on success, -1 on failure with `error` set.
    virtual std::int64_t readEntries(VectorView data, const EntryHandler& handler) = 0;

    // readEntries over `data`, which must outlive the walk.
    EntryWalk walk(VectorView data);

    std::int64_t read(VectorView data, EntryCallback callback);
    std::int64_t read(const std::vector<std::uint8_t>& data, Visitor& visitor);
    std::int64_t read(const std::vector<std::uint8_t>& data, EntryCallback callback);

    std::string error;

protected:
    std::int64_t fail(std::string text) {
        error = std::move(text);
        return -1;
    }
    bool refuse(std::string text) {
        error = std::move(text);
        return false;
    }
};

} // namespace LevelDB
