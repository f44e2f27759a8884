#include "io/PageBuffer.h"

#include "common/MemoryReuse.h"
#include "io/PageBufferPool.h"
#include "io/WholeFile.h"

#include <algorithm>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#define CARTOLUX_PAGE_MAPPINGS 1
#endif

#ifdef CARTOLUX_PAGE_MAPPINGS
namespace {

// Maps `size` bytes of populated pages: buffers of a large page or more in whole 2 MiB
// pages, which the system zeroes and maps at a fraction of the cost of 512 small ones
// (lengths in whole large pages also get an address aligned to them). `size` becomes what
// was mapped. Where large pages are refused the small ones are populated instead.
std::uint8_t* mapPopulatedPages(std::size_t& size) {
#if defined(MADV_HUGEPAGE) && defined(MADV_POPULATE_WRITE)
    if (size >= largePageSize) {
        size = (size + largePageSize - 1) & ~(largePageSize - 1);
        void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED) throw std::bad_alloc();
        madvise(pages, size, MADV_HUGEPAGE);
        // Populating can fail only where it is unknown (kernels before 5.14): the pages are
        // then faulted in when first touched.
        madvise(pages, size, MADV_POPULATE_WRITE);
        return static_cast<std::uint8_t*>(pages);
    }
#endif
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    return static_cast<std::uint8_t*>(pages);
}

} // namespace
#endif

PageBuffer::PageBuffer(std::size_t size) : reserved(size), used(size) {
    if (size == 0) return;
#ifdef CARTOLUX_PAGE_MAPPINGS
    bytes = mapPopulatedPages(reserved);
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
