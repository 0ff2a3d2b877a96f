// SPDX-License-Identifier: MIT
#pragma once

#include "editor/document/node.h"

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
class BlockPool {
public:
    static constexpr std::size_t ChunkBytes = std::size_t{2} << 20;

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
    struct FreeBlock {
        FreeBlock* next;
    };

    void addChunk();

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

// A new node record, with its reference counts in the same pool block. Every record is made
// here, so the records of a document lie together in memory, in the order they were made.
template <class... Args> NodePtr makeNode(Args&&... args) {
    return std::allocate_shared<const Node>(PoolAllocator<Node>(), std::forward<Args>(args)...);
}

// The same, still open for changes before it is shared as a NodePtr.
template <class... Args> std::shared_ptr<Node> makeEditableNode(Args&&... args) {
    return std::allocate_shared<Node>(PoolAllocator<Node>(), std::forward<Args>(args)...);
}

} // namespace quorvia
