#pragma once
// The files of a LevelDB folder (a Bedrock world's "db"): the ".ldb" tables sorted by
// name, which with LevelDB's zero-padded file numbers is oldest first, and the ".log"
// write-ahead log. Other files (CURRENT, MANIFEST-*, LOG) and folders are ignored. The
// folder is listed once, at construction; a missing folder lists nothing. A table or log
// that is not a regular file (a named pipe would block the read for ever) or whose status
// cannot be read (a looping link) is never opened: it is named in `skipped`.
//
// Iterating opens one table at a time: begin() opens the first, advancing closes the
// current one (closeOrDefer, so a held file closes when its loader releases it) and opens
// the next.

#include "leveldb/LevelFile.h"

#include <memory>
#include <string>
#include <vector>

class LevelDirectory {
public:
    using Files = std::vector<std::shared_ptr<LevelFile>>;

    class Iterator {
    public:
        Iterator(const std::string* folder, Files::iterator at, Files::iterator last)
            : folder(folder), at(at), last(last) {}

        const std::shared_ptr<LevelFile>& operator*() const { return *at; }
        LevelFile* operator->() const { return at->get(); }
        Iterator& operator++();
        bool operator==(const Iterator& other) const { return at == other.at; }

    private:
        friend class LevelDirectory;
        void openCurrent();

        const std::string* folder;
        Files::iterator at;
        Files::iterator last;
    };

    explicit LevelDirectory(std::string folder);

    std::size_t tableCount() const { return tableFiles.size(); }
    Iterator begin();
    Iterator end();

    // A new, opened file for the log; with no log it reads as empty.
    std::shared_ptr<LevelFile> openLogFile() const;

    std::string folder;
    Files tableFiles;
    // The ".log" file, the highest-numbered when a crash left an older one behind; empty
    // when the folder has none.
    std::string logName;
    // "name: reason", one per table or log left out.
    std::vector<std::string> skipped;
};
