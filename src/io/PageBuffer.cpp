#include "io/PageBuffer.h"

#include "io/PageBufferPool.h"
#include "io/WholeFile.h"

#include <algorithm>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#define CARTOLUX_PAGE_MAPPINGS 1
#endif

PageBuffer::PageBuffer(std::size_t size) : reserved(size), used(size) {
    if (size == 0) return;
#ifdef CARTOLUX_PAGE_MAPPINGS
    // Populated at once: faulting the pages in one by one costs more than reading them.
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    bytes = static_cast<std::uint8_t*>(pages);
#else
    bytes = new std::uint8_t[size];
#endif
}

PageBuffer::~PageBuffer() {
    if (bytes == nullptr) return;
#ifdef CARTOLUX_PAGE_MAPPINGS
    munmap(bytes, reserved);
#else
    delete[] bytes;
#endif
}

void PageBuffer::shrink(std::size_t size) { used = std::min(used, size); }

void PageBuffer::reuse(std::size_t size) { used = std::min(reserved, size); }

std::shared_ptr<PageBuffer> readFileRangeIntoPages(const std::string& path, std::uint64_t offset,
                                                   std::uint64_t length, PageBufferPool* pool) {
    std::shared_ptr<PageBuffer> buffer;
    std::size_t read = readFileRange(path, offset, length, [&buffer, pool](std::size_t size) {
        buffer = pool != nullptr ? pool->take(size) : std::make_shared<PageBuffer>(size);
        return buffer->data();
    });
    if (!buffer) return std::make_shared<PageBuffer>(0);
    buffer->shrink(read);
    return buffer;
}
