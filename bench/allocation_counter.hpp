// Heap allocations of the calling thread so far: every plain and array
// operator new of the program goes through a counting replacement
// (allocation_counter.cpp, linked into each bench that counts). Per thread, so
// that what the ad network's worker thread allocates while it answers, at
// whatever moment of real time, is not counted in the frame it falls into.
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t allocations();
// The C library's allocations of the calling thread (malloc, calloc, realloc),
// our operator new left out: only in a program linked with malloc_counter.cpp.
std::uint64_t c_allocations();

}  // namespace bench
