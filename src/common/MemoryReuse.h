#pragma once
// Keeps memory that a render frees inside the process for its next allocations.
//
// A render allocates and frees the same sizes over and over: region buffers of 1 MiB,
// chunk documents of tens of KB. By default the C library hands freed memory at the top of
// its heaps back to the system at once, and maps blocks from 128 KiB up on their own, so
// the next region faults in and zeroes fresh pages again. On virtual machines that shadow
// the page tables that costs more than the work done with the memory. Called once at start
// by each program; the process then holds at most what it once used. The heaps also grow
// in large steps, and the grown parts are faulted in 2 MiB at a time where the system
// allows it: one fault, and one page-table update, instead of 512. The first 2 MiB of each
// heap, touched by the C library's own records before any advice, is moved into a large
// page at once.
#include <cstddef>

void keepFreedMemoryForReuse();

// The large pages the system backs advised memory with, where it has them.
constexpr std::size_t largePageSize = std::size_t{2} << 20;

// What one thread of a large render keeps on its heap: its share of the chunk results and
// the buffers of the chunk it decodes, or the bands of a picture.
constexpr std::size_t threadHeapReserve = std::size_t{32} << 20;

// Prepares the heap of a thread that has not allocated yet for `bytes` of use: faulted in
// 2 MiB at a time, like the first thread's. Threads other than the first allocate from
// heaps of their own. Nothing is touched; the pages use no memory until they are used.
void reserveThreadHeap(std::size_t bytes = threadHeapReserve);
