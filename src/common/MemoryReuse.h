#pragma once
// Keeps memory that a render frees inside the process for its next allocations.
//
// A render allocates and frees the same sizes over and over: region buffers of 1 MiB,
// chunk documents of tens of KB. By default the C library hands freed memory at the top of
// its heaps back to the system at once, and maps blocks from 128 KiB up on their own, so
// the next region faults in and zeroes fresh pages again. On virtual machines that shadow
// the page tables that costs more than the work done with the memory. Called once at start
// by each program; the process then holds at most what it once used.
#include <cstddef>

void keepFreedMemoryForReuse();

// Lets the calling thread's heap grow by `bytes` without a system call per page. Threads
// other than the first allocate from heaps of their own, which the C library enlarges one
// page at a time, with a system call each, as the thread's memory grows; a render that
// keeps its chunk results makes thousands of those. Growing the heap once, at the
// thread's start, does what they would do; the pages are not touched and use no memory
// until they are used.
void reserveThreadHeap(std::size_t bytes);
