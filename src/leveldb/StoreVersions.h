#pragma once
// Resolving the versions of a whole LevelDB folder (NewestVersions.h) and reading back
// only its current entries. One file is read at a time, a table block by block from its
// file, the log whole; values are never kept between files.
//
// Files are named by SourceId: the tables in name order are 0 to tableCount() - 1, the
// log is tableCount(). A loader that reads files on its own (one job per table) passes
// the same ids to readCurrentEntries.
//
// A file that fails to read contributes the entries before the failure; its error is
// appended to `errors` (when given) as "<file name>: <text>", as are the files the
// directory left out and those that could not be opened.
//
// A `blocks` filter (LevelReader.h), when given, spares the table blocks that cannot hold
// a wanted key from being read at all; the log is always read whole.

#include "leveldb/LevelDirectory.h"
#include "leveldb/LevelReader.h"
#include "leveldb/NewestVersions.h"
#include "leveldb/Reader.h"

#include <functional>
#include <string>
#include <vector>

namespace LevelDB {

using KeyFilter = std::function<bool(VectorView userKey)>;

inline SourceId tableSource(std::size_t tableIndex) { return static_cast<SourceId>(tableIndex); }
inline SourceId logSource(const LevelDirectory& directory) { return static_cast<SourceId>(directory.tableCount()); }

// First pass: the newest version of every key that `wanted` accepts (every key when it is
// empty), over all tables and the log.
NewestVersions collectNewestVersions(LevelDirectory& directory, const KeyFilter& wanted = {},
                                     std::vector<std::string>* errors = nullptr, const BlockFilter& blocks = {});

// Second pass over one file: hands on the entries of `walk` that are current for `source`.
std::int64_t readCurrentEntries(const EntryWalk& walk, SourceId source, const NewestVersions& versions,
                                const EntryHandler& handler);

// Second pass over the whole folder, tables first, then the log.
void forEachCurrentEntry(LevelDirectory& directory, const NewestVersions& versions, const EntryHandler& handler,
                         std::vector<std::string>* errors = nullptr, const BlockFilter& blocks = {});

} // namespace LevelDB
