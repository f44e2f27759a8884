#pragma once
// Keeps memory that a render frees inside the process for its next allocations.
//
// A render allocates and frees the same sizes over and over: region buffers of 1 MiB,
// chunk documents of tens of KB. By default the C library hands freed memory at the top of
// its heaps back to the system at once, and maps blocks from 128 KiB up on their own, so
// the next region faults in and zeroes fresh pages again. On virtual machines that shadow
// the page tables that costs more than the work done with the memory. Called once at start
// by each program; the process then holds at most what it once used.
void keepFreedMemoryForReuse();
