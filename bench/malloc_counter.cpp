// Counts the C library's heap allocations of the calling thread (malloc,
// calloc, realloc): what the libraries below us allocate, the GL driver above
// all, apart from our own operator new (allocation_counter.cpp), whose calls
// to malloc are left out here. Linked only into the bench that says
// the two apart.
#include <cstddef>
#include <cstdint>

#include "allocation_counter.hpp"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}

namespace {
thread_local std::uint64_t t_c_allocations = 0;
}

std::uint64_t bench::c_allocations() {
    return t_c_allocations;
}

extern "C" {
void* malloc(std::size_t n) {
    if (!bench::t_inside_operator_new) ++t_c_allocations;
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) {
    ++t_c_allocations;
    return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) {
    ++t_c_allocations;
    return __libc_realloc(p, n);
}
void free(void* p) {
    __libc_free(p);
}
}
