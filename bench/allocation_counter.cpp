/*
 * Replaces the program's operator new and delete with versions over malloc and free that count
 * each request on the calling thread. While attribution is on, each request's call stack is
 * compared with address ranges noted beforehand, and the request goes to either the program's
 * count or the libraries'. Callers read a count before and after some work and subtract.
 */
#include "allocation_counter.hpp"

#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

thread_local bool bench::t_inside_operator_new = false;

namespace {
thread_local std::uint64_t t_allocations = 0;
thread_local std::uint64_t t_library_allocations = 0;
bool g_attribute = false;

// The program's own code: the main executable's mapping. libstdc++'s own
// functions (a string's growth, say) are looked through to whoever called them.
std::uintptr_t g_program_begin = 0, g_program_end = 0, g_libstdcxx_begin = 0, g_libstdcxx_end = 0;

// Called by dl_iterate_phdr for each loaded object. It takes the span from the lowest to the
// highest loaded segment: with a base of 0x1000 and segments at 0 (size 0x500) and 0x2000 (size
// 0x300), that is 0x1000 up to 0x3300, end excluded.
int note_mapping(dl_phdr_info* info, std::size_t, void*) {
    std::uintptr_t begin = ~std::uintptr_t(0), end = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        begin = std::min<std::uintptr_t>(begin, info->dlpi_addr + ph.p_vaddr);
        end = std::max<std::uintptr_t>(end, info->dlpi_addr + ph.p_vaddr + ph.p_memsz);
    }
    const char* name = info->dlpi_name;
    // The main executable is reported with an empty name.
    if (!name || !*name) {
        g_program_begin = begin, g_program_end = end;
    } else if (std::strstr(name, "libstdc++")) {
        g_libstdcxx_begin = begin, g_libstdcxx_end = end;
    }
    // Any other value would end the walk early.
    return 0;
}

// Whether the allocation was asked for by a library (the GL driver) rather than by the program.
bool asked_by_a_library() {
    void* frames[12];
    int n = backtrace(frames, 12);
    for (int i = 2; i < n; ++i) {  // past this function and operator new
        auto at = reinterpret_cast<std::uintptr_t>(frames[i]);
        if (at >= g_libstdcxx_begin && at < g_libstdcxx_end) continue;
        // The first caller outside libstdc++ decides. If all the frames seen lie inside it, the
        // request counts as the program's.
        return !(at >= g_program_begin && at < g_program_end);
    }
    return false;
}
}  // namespace

std::uint64_t bench::allocations() {
    return t_allocations;
}

std::uint64_t bench::library_allocations() {
    return t_library_allocations;
}

void bench::attribute_allocations(bool on) {
    // The ranges are looked up once, and before the switch goes on: with empty ranges every caller
    // would look like a library.
    if (on && !g_program_end) {
        void* warm[2];
        backtrace(warm, 2);  // loads what backtrace needs, before any frame is counted
        dl_iterate_phdr(note_mapping, nullptr);
    }
    g_attribute = on;
}

void* operator new(std::size_t n) {
    if (g_attribute && asked_by_a_library())
        ++t_library_allocations;
    else
        ++t_allocations;
    bench::t_inside_operator_new = true;
    // malloc(0) may return null, which would be mistaken for running out of memory.
    void* p = std::malloc(n ? n : 1);
    bench::t_inside_operator_new = false;
    if (p) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    // Forwards, so an array request is counted once, there.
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
    if (g_attribute && asked_by_a_library())
        ++t_library_allocations;
    else
        ++t_allocations;
    std::size_t a = static_cast<std::size_t>(align);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc wants: 100 bytes at 64
    // become 128.
    if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t align) {
    return operator new(n, align);
}
// Memory from aligned_alloc is released with plain free, so the alignment is not needed.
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
