/*
 * Replaces the global new and delete with malloc and free, counting requests per thread, so a
 * caller measures a stretch by subtracting two readings.
 */
#include "allocation_counter.hpp"

#include <cstdlib>
#include <new>

namespace {
thread_local std::uint64_t t_allocations = 0;
}

std::uint64_t bench::allocations() {
    return t_allocations;
}

void* operator new(std::size_t n) {
    ++t_allocations;
    // malloc(0) may return null, which would pass for running out of memory.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
