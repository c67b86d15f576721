#include "engine/block_pool.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

// A freed block serves the next request of its size: a routine or an effect
// started again and again reuses the same memory.
TEST(BlockPool, AFreedBlockIsGivenOutAgainForItsSize) {
    void* a = eng::block_pool::allocate(190);
    eng::block_pool::release(a, 190);
    void* b = eng::block_pool::allocate(130);  // same 64-byte class
    EXPECT_EQ(a, b);
    eng::block_pool::release(b, 130);
}

// Blocks alive at once never overlap, whatever their sizes, including those
// past the pooled sizes and those made once the static storage is used up.
TEST(BlockPool, LiveBlocksNeverOverlap) {
    struct Block {
        std::uint8_t* p;
        std::size_t n;
    };
    std::vector<Block> live;
    const std::size_t sizes[] = {1, 8, 64, 65, 500, 4096, 16384, 20000};
    for (int round = 0; round < 40; ++round)  // far past the static storage
        for (std::size_t n : sizes) {
            auto* p = static_cast<std::uint8_t*>(eng::block_pool::allocate(n));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
            std::memset(p, static_cast<int>(live.size() & 0xff), n);
            live.push_back({p, n});
        }
    for (std::size_t i = 0; i < live.size(); ++i)
        for (std::size_t k = 0; k < live[i].n; k += 97)
            ASSERT_EQ(live[i].p[k], static_cast<std::uint8_t>(i & 0xff))
                << "block " << i << " was overwritten";
    for (auto& b : live) eng::block_pool::release(b.p, b.n);
}

}  // namespace
