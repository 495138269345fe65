#pragma once
// Handing freed memory back to the system. The C library keeps what a program
// frees for its next allocations; after a big song that is gigabytes the next,
// small one never needs.

// Returns the free pages the allocator holds to the system; does nothing where
// the allocator cannot.
void ReturnFreedMemory() noexcept;
