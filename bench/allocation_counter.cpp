#include "allocation_counter.hpp"

#include <cstdlib>
#include <new>

// Straight to the allocator, so that a program that counts the C library's
// allocations too (malloc_counter.cpp) counts ours only here.
extern "C" void* __libc_malloc(std::size_t);

namespace {
thread_local std::uint64_t t_allocations = 0;
}

std::uint64_t bench::allocations() {
    return t_allocations;
}

void* operator new(std::size_t n) {
    ++t_allocations;
    if (void* p = __libc_malloc(n ? n : 1)) return p;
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
// Over-aligned types (the tween system's records) come through here.
void* operator new(std::size_t n, std::align_val_t align) {
    ++t_allocations;
    std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t align) {
    return operator new(n, align);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
