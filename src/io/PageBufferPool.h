#pragma once
// Page buffers given back by their last owner and kept for the next reader.
//
// A render reads one region body after another, a few MB each. Taken fresh, every page of
// them is zeroed and mapped again, and on virtual machines that shadow the page tables the
// first touch of each page costs more than reading the bytes into it. Bodies read through
// one pool reuse the pages of the bodies already done with.
//
// The pool keeps at most `maxBuffers` buffers and `maxBytes` bytes; a buffer given back to
// a full pool, or after the pool is gone, is freed.

#include "io/PageBuffer.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class PageBufferPool : public std::enable_shared_from_this<PageBufferPool> {
public:
    PageBufferPool(std::size_t maxBuffers, std::size_t maxBytes) : maxBuffers(maxBuffers), maxBytes(maxBytes) {}

    // A buffer of `size` bytes: the smallest kept one that is large enough, or a new one.
    // Its contents are undefined. It returns to the pool when its last owner drops it.
    std::shared_ptr<PageBuffer> take(std::size_t size);

    std::size_t keptBuffers() const;
    std::size_t keptBytes() const;

private:
    void giveBack(std::unique_ptr<PageBuffer> buffer);

    const std::size_t maxBuffers;
    const std::size_t maxBytes;
    mutable std::mutex mutex; // guards `kept`
    std::vector<std::unique_ptr<PageBuffer>> kept;
};
