// Heap allocations of the bench program so far: every plain and array
// operator new of the program goes through a counting replacement
// (allocation_counter.cpp, linked into each bench that counts).
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t allocations();

}  // namespace bench
