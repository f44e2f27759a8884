#pragma once
// A byte buffer taken straight from the system's pages and given back whole when freed.
//
// Region file bodies are read into memory one region after another, a few MB each and
// every one of a different size. Kept on the ordinary heap they leave it fragmented, so a
// long render grows by megabytes although it holds no more data; pages of their own avoid
// that. The pages are populated when mapped, which costs less than faulting them in one by
// one. Falls back to the heap where anonymous mappings are not available.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class PageBuffer {
public:
    explicit PageBuffer(std::size_t size);
    ~PageBuffer();
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    std::uint8_t* data() { return bytes; }
    const std::uint8_t* data() const { return bytes; }
    // The bytes in use: at most the size asked for (see shrink).
    std::size_t size() const { return used; }
    bool empty() const { return used == 0; }
    // Marks only the first `size` bytes as used; the pages stay until the buffer is freed.
    void shrink(std::size_t size);
    // The bytes the pages hold, used or not.
    std::size_t capacity() const { return reserved; }
    // Uses the first `size` bytes (at most the capacity) again, for new contents.
    void reuse(std::size_t size);

private:
    std::uint8_t* bytes = nullptr;
    std::size_t reserved = 0;
    std::size_t used = 0;
};

class PageBufferPool;

// Up to `length` bytes of the file at `path` from `offset`, fewer where the file ends; an
// empty buffer when the file cannot be read or is not a regular file (see WholeFile.h).
// The buffer comes from `pool` when one is given.
std::shared_ptr<PageBuffer> readFileRangeIntoPages(const std::string& path, std::uint64_t offset,
                                                   std::uint64_t length, PageBufferPool* pool = nullptr);
