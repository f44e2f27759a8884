#include "common/MemoryReuse.h"

#include <cstddef>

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
#endif
}
