// SPDX-License-Identifier: MIT
#include "base/block_pool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quorvia {
namespace {

std::uintptr_t address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

// Fills a block with a byte pattern unique to its owner, and checks it is still there.
void stamp(void* block, std::size_t size, std::uint32_t owner) {
    auto* bytes = static_cast<unsigned char*>(block);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(owner * 31 + i);
}
bool stamped(const void* block, std::size_t size, std::uint32_t owner) {
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != static_cast<unsigned char>(owner * 31 + i))
            return false;
    }
    return true;
}

struct BlockShape {
    std::size_t size;
    std::size_t align;
};

class BlockPoolShapes : public ::testing::TestWithParam<BlockShape> {};

// Enough blocks to need three chunks: the chunk boundaries are where mistakes would show.
TEST_P(BlockPoolShapes, BlocksAreDistinctAlignedAndInOrder) {
    const BlockShape shape = GetParam();
    BlockPool pool(shape.size, shape.align);
    ASSERT_GE(pool.stride(), shape.size);
    const std::size_t count = 2 * BlockPool::ChunkBytes / pool.stride() + 10;

    std::vector<void*> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        void* block = pool.allocate();
        ASSERT_EQ(address(block) % shape.align, 0u) << "block " << i;
        if (shape.size >= 64) { // records start on a cache line
            ASSERT_EQ(address(block) % 64, 0u) << "block " << i;
        }
        stamp(block, shape.size, static_cast<std::uint32_t>(i));
        blocks.push_back(block);
    }
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_TRUE(stamped(blocks[i], shape.size, static_cast<std::uint32_t>(i))) << "block " << i;

    // Each block follows the one before it, except where a new chunk starts; chunks start on
    // a huge-page boundary, and only chunk starts lie on one.
    std::size_t chunkStarts = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const bool onBoundary = address(blocks[i]) % BlockPool::ChunkBytes == 0;
        chunkStarts += onBoundary ? 1 : 0;
        if (i > 0 && address(blocks[i]) != address(blocks[i - 1]) + pool.stride()) {
            EXPECT_TRUE(onBoundary) << "block " << i;
        }
    }
    EXPECT_EQ(chunkStarts, 3u);

    std::sort(blocks.begin(), blocks.end());
    for (std::size_t i = 1; i < count; ++i)
        ASSERT_GE(address(blocks[i]) - address(blocks[i - 1]), shape.size);

    for (void* block : blocks)
        pool.deallocate(block);
}

// 1,368 bytes aligned to 8: a record the size of a node with its reference counts.
INSTANTIATE_TEST_SUITE_P(Shapes, BlockPoolShapes,
                         ::testing::Values(BlockShape{1, 1}, BlockShape{24, 8}, BlockShape{1368, 8},
                                           BlockShape{100, 64}, BlockShape{5000, 4096}));

TEST(BlockPool, FreedBlocksComeBackInTheOrderTheyWereFreed) {
    BlockPool pool(48, 8);
    std::vector<void*> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(pool.allocate());
    void* fresh = pool.allocate(); // the next unused block, after the five

    // A document freed in its own order comes back in that order when the next one is made.
    for (void* block : first)
        pool.deallocate(block);
    for (void* block : first)
        EXPECT_EQ(pool.allocate(), block);

    // Out of order too: reuse follows the order of freeing, and only then do new blocks come.
    pool.deallocate(first[3]);
    pool.deallocate(first[0]);
    EXPECT_EQ(pool.allocate(), first[3]);
    EXPECT_EQ(pool.allocate(), first[0]);
    void* next = pool.allocate();
    EXPECT_EQ(address(next), address(fresh) + pool.stride());

    for (void* block : first)
        pool.deallocate(block);
    pool.deallocate(fresh);
    pool.deallocate(next);
}

TEST(BlockRun, EachThreadsBlocksLieInARunWhileOthersAllocate) {
    BlockPool pool(256, 64);
    constexpr std::size_t PerThread = 500;
    std::vector<std::vector<void*>> taken(2);
    std::atomic<int> ready = 0;
    std::atomic<int> started = 0;
    const auto work = [&](std::size_t t) {
        const BlockRun run(PerThread + 10, 200); // ten left over
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        taken[t].push_back(pool.allocate());
        // Both runs are taken before either thread can finish and give its ten back: a thread
        // held up until then would start its run with the other's leftovers.
        started.fetch_add(1);
        while (started.load() < 2) {
        }
        for (std::size_t i = 1; i < PerThread; ++i)
            taken[t].push_back(pool.allocate());
    };
    std::thread other(work, 1);
    work(0);
    other.join();

    for (const auto& blocks : taken) {
        for (std::size_t i = 1; i < blocks.size(); ++i)
            ASSERT_EQ(address(blocks[i]), address(blocks[i - 1]) + pool.stride()) << i;
    }
    // The unused ten went back to the pool and are handed out next.
    std::vector<void*> after;
    for (int i = 0; i < 10; ++i)
        after.push_back(pool.allocate());
    for (void* block : after) {
        const bool fromRun0 = address(block) > address(taken[0].back()) &&
                              address(block) <= address(taken[0].back()) + 10 * pool.stride();
        const bool fromRun1 = address(block) > address(taken[1].back()) &&
                              address(block) <= address(taken[1].back()) + 10 * pool.stride();
        EXPECT_TRUE(fromRun0 || fromRun1);
    }
    for (const auto& blocks : taken)
        for (void* block : blocks)
            pool.deallocate(block);
    for (void* block : after)
        pool.deallocate(block);
}

TEST(BlockPool, RejectsAlignmentsItCannotKeep) {
    for (const std::size_t align : {std::size_t{0}, std::size_t{24}, BlockPool::ChunkBytes * 2})
        EXPECT_THROW(BlockPool(64, align), std::invalid_argument) << align;
}

// Threads allocate, stamp, check and free blocks at once, and hand half of their blocks to the
// next thread to free, as renderer workers drop records the loader made. A block handed out
// twice would have its stamp overwritten by its second owner.
TEST(BlockPool, ManyThreadsNeverShareABlock) {
    constexpr std::size_t Size = 200;
    constexpr int Threads = 6;
    constexpr int Rounds = 300;
    constexpr int Batch = 64;
    BlockPool pool(Size, 8);

    struct Held {
        void* block;
        std::uint32_t owner;
    };
    struct Mailbox {
        std::mutex mutex;
        std::vector<Held> blocks;
    };
    std::vector<Mailbox> mailboxes(Threads);
    std::atomic<int> corrupted{0};
    std::atomic<std::uint32_t> nextOwner{1};

    auto work = [&](int t) {
        std::vector<Held> mine;
        for (int round = 0; round < Rounds; ++round) {
            for (int i = 0; i < Batch; ++i) {
                const std::uint32_t owner = nextOwner++;
                void* block = pool.allocate();
                stamp(block, Size, owner);
                mine.push_back({block, owner});
            }
            std::vector<Held> received;
            {
                const std::lock_guard lock(mailboxes[t].mutex);
                received.swap(mailboxes[t].blocks);
            }
            for (const Held& h : received) {
                if (!stamped(h.block, Size, h.owner))
                    ++corrupted;
                pool.deallocate(h.block);
            }
            // Keep a few, pass half on, free the rest here.
            std::vector<Held> keep;
            std::vector<Held> passOn;
            for (std::size_t i = 0; i < mine.size(); ++i) {
                if (!stamped(mine[i].block, Size, mine[i].owner))
                    ++corrupted;
                if (i % 8 == 0)
                    keep.push_back(mine[i]);
                else if (i % 2 == 0)
                    passOn.push_back(mine[i]);
                else
                    pool.deallocate(mine[i].block);
            }
            mine.swap(keep);
            const std::lock_guard lock(mailboxes[(t + 1) % Threads].mutex);
            auto& box = mailboxes[(t + 1) % Threads].blocks;
            box.insert(box.end(), passOn.begin(), passOn.end());
        }
        for (const Held& h : mine) {
            if (!stamped(h.block, Size, h.owner))
                ++corrupted;
            pool.deallocate(h.block);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back(work, t);
    for (auto& thread : threads)
        thread.join();
    for (auto& box : mailboxes) {
        for (const Held& h : box.blocks) {
            if (!stamped(h.block, Size, h.owner))
                ++corrupted;
            pool.deallocate(h.block);
        }
    }
    EXPECT_EQ(corrupted.load(), 0);
}

} // namespace
} // namespace quorvia
