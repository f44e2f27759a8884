#include "common/MemoryReuse.h"

#include <cstddef>
#include <cstdlib>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void keepFreedMemoryForReuse() {
#ifdef __GLIBC__
    // Blocks up to 4 MiB come from the heaps, and up to 64 MiB free at a heap's top stay.
    constexpr int mappedFrom = 4 << 20;
    constexpr int trimmedFrom = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, mappedFrom);
    mallopt(M_TRIM_THRESHOLD, trimmedFrom);
    // The first thread's heap grows by at least 16 MiB at a time.
    constexpr int growthStep = 16 << 20;
    mallopt(M_TOP_PAD, growthStep);
#endif
}

void reserveThreadHeap(std::size_t bytes) {
#ifdef __GLIBC__
    // Blocks below the mapping threshold come from the thread's heap; freed, they join its
    // top, which stays below the trimming threshold.
    constexpr std::size_t block = std::size_t{1} << 20;
    std::vector<void*> blocks;
    for (std::size_t taken = 0; taken < bytes; taken += block) blocks.push_back(std::malloc(block));
    for (void* taken : blocks) std::free(taken);
#else
    (void)bytes;
#endif
}
