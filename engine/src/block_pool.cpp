#include "engine/block_pool.hpp"

#include <cstdint>
#include <mutex>
#include <new>

namespace eng::block_pool {
namespace {

// Sizes are rounded up to a multiple of kStep; blocks larger than the largest
// size go straight to the heap.
constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses =
    256;  // up to 16 KB: a routine frame keeps every temporary that lives across a wait
constexpr std::size_t kStaticBytes = 256 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    FreeBlock* free[kClasses] = {};
    std::size_t used = 0;  // of the static storage
    alignas(kStep) std::byte storage[kStaticBytes];
};

Pool& pool() {
    static Pool p;
    return p;
}

std::size_t size_class(std::size_t bytes) {
    return bytes == 0 ? 0 : (bytes - 1) / kStep;
}

}  // namespace

void* allocate(std::size_t bytes) {
    const std::size_t c = size_class(bytes);
    if (c >= kClasses) return ::operator new(bytes);
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    if (FreeBlock* b = p.free[c]) {
        p.free[c] = b->next;
        return b;
    }
    const std::size_t rounded = (c + 1) * kStep;
    if (p.used + rounded <= kStaticBytes) {
        void* b = p.storage + p.used;
        p.used += rounded;
        return b;
    }
    // The static storage is used up: further blocks come from the heap and join the pool when freed.
    return ::operator new(rounded);
}

void release(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    const std::size_t c = size_class(bytes);
    if (c >= kClasses) return ::operator delete(block);
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = p.free[c];
    p.free[c] = b;
}

}  // namespace eng::block_pool
