// Heap allocations of the calling thread so far: every plain and array
// operator new of the program goes through a counting replacement
// (allocation_counter.cpp, linked into each bench that counts). Per thread, so
// that what the ad network's worker thread allocates while it answers, at
// whatever moment of real time, is not counted in the frame it falls into.
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t allocations();
// While attribute_allocations(true) holds, the operator new calls that a
// library made (the GL driver: Mesa and LLVM are C++ too) are counted here
// instead of in allocations(). It looks at the caller of each allocation: slow
// for code that allocates much, such as a scene load.
std::uint64_t library_allocations();
void attribute_allocations(bool on);
// The C library's allocations of the calling thread (malloc, calloc, realloc),
// our operator new left out: only in a program linked with malloc_counter.cpp.
std::uint64_t c_allocations();
// Set while our operator new asks malloc for its memory, so that
// malloc_counter.cpp does not count that allocation twice.
extern thread_local bool t_inside_operator_new;

}  // namespace bench
