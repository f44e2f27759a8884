#include "common/MemoryReuse.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#endif

#ifdef __GLIBC__
namespace {

constexpr std::uintptr_t largePage = largePageSize;

std::uintptr_t largePageAbove(std::uintptr_t address) { return (address + largePage - 1) & ~(largePage - 1); }

// Gives `advice` for the whole 2 MiB pages inside [begin, end), if there are any.
void adviseWholeLargePages([[maybe_unused]] std::uintptr_t begin, [[maybe_unused]] std::uintptr_t end,
                           [[maybe_unused]] int advice) {
#ifdef __linux__
    begin = largePageAbove(begin);
    end &= ~(largePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, advice);
#endif
}

// Asks the kernel to back the whole 2 MiB pages inside [begin, end) with one page each
// when they are first touched. The advice changes no contents and may be refused.
void adviseLargePages([[maybe_unused]] std::uintptr_t begin, [[maybe_unused]] std::uintptr_t end) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    adviseWholeLargePages(begin, end, MADV_HUGEPAGE);
#endif
}

// A 2 MiB page of which a part was touched before the advice keeps getting small pages,
// one fault each; this moves the whole 2 MiB pages inside [begin, end) into large pages
// now, keeping their contents. Kernels before 6.1 refuse it, which changes nothing.
void collapseIntoLargePages([[maybe_unused]] std::uintptr_t begin, [[maybe_unused]] std::uintptr_t end) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr int collapse = 25; // MADV_COLLAPSE, which older headers lack
    adviseLargePages(begin, end);
    adviseWholeLargePages(begin, end, collapse);
#endif
}

// Heaps grow by this much at a time: the first thread's at least, the others' once, to the
// size a thread's heap can have at most. Growing only reserves address space.
constexpr std::uintptr_t heapGrowthStep = std::uintptr_t{64} << 20;

// Makes the first thread's heap grow now by the growth step and advises the new part.
void adviseFirstHeapGrowth() {
    constexpr std::size_t probe = std::size_t{1} << 20;
    auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    void* block = std::malloc(probe);
    auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // The block's end holds the heap's top record, the one part of the growth touched.
    if (block != nullptr && after > before) {
        auto touched = std::min(after, largePageAbove(reinterpret_cast<std::uintptr_t>(block) + probe + 4096));
        collapseIntoLargePages(before, touched);
        adviseLargePages(touched, after);
    }
    std::free(block);
}

} // namespace
#endif

void keepFreedMemoryForReuse() {
#ifdef __GLIBC__
    // Blocks up to 4 MiB come from the heaps, and up to 64 MiB free at a heap's top stay.
    constexpr int mappedFrom = 4 << 20;
    constexpr int trimmedFrom = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, mappedFrom);
    mallopt(M_TRIM_THRESHOLD, trimmedFrom);
    mallopt(M_TOP_PAD, static_cast<int>(heapGrowthStep));
    adviseFirstHeapGrowth();
#endif
}

void reserveThreadHeap(std::size_t bytes) {
#ifdef __GLIBC__
    // The first allocation of a thread gives it a heap of its own, writable whole from the
    // start thanks to the growth step; the reserve is advised before any of it is touched.
    // A heap never crosses a boundary of its own size, nor does the advice.
    void* first = std::malloc(1);
    if (first == nullptr) return;
    auto begin = reinterpret_cast<std::uintptr_t>(first);
    auto heapStart = begin & ~(heapGrowthStep - 1);
    auto heapEnd = heapStart + heapGrowthStep;
    adviseLargePages(begin, std::min(begin + bytes, heapEnd));
    // A new heap starts with its own records, already touched, in its first 2 MiB page.
    if (begin - heapStart < largePage) collapseIntoLargePages(heapStart, heapStart + largePage);
    std::free(first);
#else
    (void)bytes;
#endif
}
