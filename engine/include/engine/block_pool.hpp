// Small blocks for what the game makes while it plays (behaviours added by a
// script, routine frames): a freed block is kept for the next one of its size,
// and the first blocks come from static storage, so that starting an effect
// or a routine in the middle of a frame does not go to the heap.
#pragma once

#include <cstddef>

namespace eng::block_pool {

void* allocate(std::size_t bytes);
void release(void* block, std::size_t bytes) noexcept;

}  // namespace eng::block_pool

namespace eng {

// For the standard containers and std::allocate_shared.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(block_pool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { block_pool::release(p, n * sizeof(T)); }
    friend bool operator==(PoolAllocator, PoolAllocator) { return true; }
};

// Gives a class (and every class derived from it) its blocks from the pool.
struct PooledAllocation {
    static void* operator new(std::size_t bytes) { return block_pool::allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept {
        block_pool::release(block, bytes);
    }
};

}  // namespace eng
