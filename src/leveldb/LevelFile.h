#pragma once
// One file of a LevelDB folder, opened lazily and read whole into memory, or piece by
// piece (a table is read from its footer inward, TableFile.h).
//
// Opening takes an open-file slot, which closing gives back (a failed open gives it back
// at once). A loader thread may hold() the file while it reads; the thread walking the
// folder then only marks it with closeOrDefer(), and release() closes it. Whichever of
// the two comes last closes the file, exactly once. The destructor closes what is open.

#include "io/PageBuffer.h"
#include "io/PageBufferPool.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Larger files are not read: Bedrock writes tables of a few MB and logs of a few more.
inline constexpr std::uint64_t maxLevelFileSize = std::uint64_t(1) << 30;

class LevelFile {
public:
    explicit LevelFile(std::string name) : name(std::move(name)) {}
    ~LevelFile();
    LevelFile(const LevelFile&) = delete;
    LevelFile& operator=(const LevelFile&) = delete;

    // Opens folder/name for reading; failure leaves the file closed, reading it gives
    // nothing and error() says why. Only a regular file is opened.
    void open(const std::string& folder);
    bool isOpen();
    // Why the last open failed ("Permission denied", "not a regular file"); empty when it
    // did not.
    std::string error();

    // The whole file. Unopened, empty or oversized files give an empty vector; a short
    // read is logged ("Invalid read from file") and the unread tail stays zero.
    std::vector<std::uint8_t> readAll();
    // The same in a buffer of `pool`, whose pages earlier files have already touched.
    std::shared_ptr<PageBuffer> readAll(PageBufferPool& pool);

    // The size of the open file; 0 when it is not open.
    std::uint64_t size();
    // Up to `length` bytes from `offset` into `into`; returns the number read, fewer where
    // the file ends or fails to read.
    std::size_t readAt(std::uint64_t offset, std::size_t length, std::uint8_t* into);

    void hold();
    void release();
    void closeOrDefer();

    const std::string name; // the bare file name, e.g. "000005.ldb"

private:
    void close(); // with `mutex` locked
    // Reads the whole file into the bytes `allocate(size)` gives; false when there is
    // nothing to read.
    template <typename Allocate> bool readWhole(Allocate&& allocate);

    std::mutex mutex;
    bool held = false;
    bool closePending = false;
    bool hasSlot = false;
    std::ifstream stream;
    std::string openError;
};
