#pragma once
// How a long run uses the process's heap. A large layout allocates and
// frees millions of small blocks; with the allocator's default thresholds
// it hands memory back to the system and takes it again over and over
// (a page fault for every page taken again), which costs a quarter of a
// run's time. During runs the freed memory is kept; once a preview has
// closed it is handed back at once.
namespace kelvora::report {

// Keeps freed memory in the process (up to 256 MB at the heap's top) and
// serves blocks below 32 MB from the heap. Process-wide; idempotent.
void keepFreedMemory();

// Hands every free page of the heap back to the system.
void returnFreedMemory();

}  // namespace kelvora::report
