// SPDX-License-Identifier: MIT
#pragma once

#include "base/memory_tuning.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace quorvia {

// Hands out blocks of one size from 2 MB chunks aligned to 2 MB and advised as huge pages, so
// that a walk over many records stays within a few TLB entries. Each block is at least
// `blockSize` bytes and aligned to `blockAlign` (a power of two up to 2 MB), and blocks of 64
// bytes or more start on a cache line; one block is never handed out twice while in use. Blocks
// handed out one after another are adjacent in memory, and freed blocks are handed out again
// first, in the order they were freed: a document freed in document order and loaded again lies
// in document order. Safe to use from any thread. Chunks are returned to the system only when
// the pool itself is destroyed; allocate() throws std::bad_alloc when no chunk can be had.
class BlockRun;

class BlockPool {
public:
    static constexpr std::size_t ChunkBytes = HugePageBytes;

    BlockPool(std::size_t blockSize, std::size_t blockAlign);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* allocate();
    // `block` must come from allocate() of this pool and not be freed already.
    void deallocate(void* block) noexcept;

    // Distance in bytes between neighbouring blocks of a chunk.
    std::size_t stride() const { return stride_; }

private:
    friend class BlockRun;
    struct FreeBlock {
        FreeBlock* next;
    };

    void addChunk();
    // The next block, taken under the lock; still poisoned in sanitizer builds.
    void* takeLocked();

    const std::size_t size_;
    const std::size_t stride_;
    const std::size_t chunkBytes_; // a multiple of ChunkBytes that holds at least one block
    std::mutex mutex_;
    char* next_ = nullptr; // unused tail of the newest chunk
    char* end_ = nullptr;
    FreeBlock* freeHead_ = nullptr; // oldest freed block, handed out next
    FreeBlock* freeTail_ = nullptr;
    std::vector<void*> chunks_;
};

// While one lives on a thread, the first pool of blocks of at least `minBlockSize` bytes that the
// thread allocates from hands `count` blocks to it in one go, and the thread's blocks from that
// pool come from those, in order. Records made by several threads at once then lie in runs, each
// thread's in the order it made them, rather than interleaved. Blocks left unused go back to the
// pool at the end. Runs on one thread nest; the innermost one serves.
class BlockRun {
public:
    BlockRun(std::size_t count, std::size_t minBlockSize);
    ~BlockRun();
    BlockRun(const BlockRun&) = delete;
    BlockRun& operator=(const BlockRun&) = delete;

private:
    friend class BlockPool;
    // A block of the run, or null when the run is used up or belongs to another pool.
    void* take(BlockPool& pool);

    std::size_t count_;
    std::size_t minBlockSize_;
    BlockPool* pool_ = nullptr;
    std::vector<void*> blocks_;
    std::size_t next_ = 0;
    BlockRun* outer_;
};

// The process-wide pool for blocks of `Size` bytes aligned to `Align`. It is never destroyed:
// records can be freed by static destructors after main returns, and must find it intact.
template <std::size_t Size, std::size_t Align> BlockPool& sharedBlockPool() {
    static BlockPool* const pool = new BlockPool(Size, Align);
    return *pool;
}

// Allocates single objects from the shared pool of their size; arrays go to operator new.
// Stateless: every instance can free what any other allocated.
template <class T> struct PoolAllocator {
    using value_type = T;

    PoolAllocator() = default;
    template <class U> PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n == 1)
            return static_cast<T*>(sharedBlockPool<sizeof(T), alignof(T)>().allocate());
        return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{alignof(T)}));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n == 1)
            sharedBlockPool<sizeof(T), alignof(T)>().deallocate(p);
        else
            ::operator delete (p, n * sizeof(T), std::align_val_t{alignof(T)});
    }

    template <class U> bool operator==(const PoolAllocator<U>&) const noexcept { return true; }
};

} // namespace quorvia
