// SPDX-License-Identifier: MIT
#include "base/block_pool.h"

#include "base/memory_tuning.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#define QUORVIA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVIA_ASAN 1
#endif
#endif

#if defined(QUORVIA_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace quorvia {
namespace {

// Free blocks are marked unaddressable in sanitizer builds, so a record used after its last
// reference is gone is reported there as it would be on the ordinary heap.
void poison([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(QUORVIA_ASAN)
    ASAN_POISON_MEMORY_REGION(p, bytes);
#endif
}

void unpoison([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(QUORVIA_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#endif
}

constexpr std::size_t CacheLine = 64;

// Blocks of a cache line or more start on a line, so a record's reference counts share a line
// with its first fields and a walk reading those fields fetches as few lines as it can.
std::size_t strideFor(std::size_t size, std::size_t align) {
    return roundUp(size, std::max(align, size >= CacheLine ? CacheLine : alignof(void*)));
}

void* mapChunk(std::size_t bytes) {
#if defined(__linux__)
    void* chunk = mapHugePageAligned(bytes);
    if (!chunk)
        throw std::bad_alloc();
#if defined(QUORVIA_ASAN)
    // Records own heap blocks (strings, point lists); the leak checker must see those pointers.
    __lsan_register_root_region(chunk, bytes);
#endif
    return chunk;
#else
    return ::operator new (bytes, std::align_val_t{BlockPool::ChunkBytes});
#endif
}

void unmapChunk(void* chunk, std::size_t bytes) {
    unpoison(chunk, bytes); // the address range may be mapped again by someone else
#if defined(__linux__)
#if defined(QUORVIA_ASAN)
    __lsan_unregister_root_region(chunk, bytes);
#endif
    unmapMemory(chunk, bytes);
#else
    ::operator delete (chunk, std::align_val_t{BlockPool::ChunkBytes});
#endif
}

} // namespace

BlockPool::BlockPool(std::size_t blockSize, std::size_t blockAlign)
    : size_(std::max(blockSize, sizeof(FreeBlock))), stride_(strideFor(size_, blockAlign)),
      chunkBytes_(roundUp(stride_, ChunkBytes)) {
    if (blockAlign == 0 || (blockAlign & (blockAlign - 1)) != 0 || blockAlign > ChunkBytes)
        throw std::invalid_argument("block alignment must be a power of two up to 2 MB");
}

BlockPool::~BlockPool() {
    for (void* chunk : chunks_)
        unmapChunk(chunk, chunkBytes_);
}

namespace {
thread_local BlockRun* currentRun = nullptr;
} // namespace

void* BlockPool::takeLocked() {
    if (freeHead_) {
        FreeBlock* head = freeHead_;
        unpoison(head, sizeof(FreeBlock));
        freeHead_ = head->next;
        if (!freeHead_)
            freeTail_ = nullptr;
        return head;
    }
    if (static_cast<std::size_t>(end_ - next_) < stride_)
        addChunk();
    void* block = next_;
    next_ += stride_;
    return block;
}

void* BlockPool::allocate() {
    if (currentRun) {
        if (void* block = currentRun->take(*this))
            return block;
    }
    void* block;
    {
        const std::lock_guard lock(mutex_);
        block = takeLocked();
    }
    unpoison(block, size_);
    return block;
}

BlockRun::BlockRun(std::size_t count, std::size_t minBlockSize)
    : count_(count), minBlockSize_(minBlockSize), outer_(currentRun) {
    currentRun = this;
}

BlockRun::~BlockRun() {
    currentRun = outer_;
    for (std::size_t i = next_; i < blocks_.size(); ++i) {
        unpoison(blocks_[i], pool_->size_);
        pool_->deallocate(blocks_[i]);
    }
}

void* BlockRun::take(BlockPool& pool) {
    if (pool.size_ < minBlockSize_)
        return nullptr;
    if (!pool_) {
        pool_ = &pool;
        blocks_.reserve(count_);
        const std::lock_guard lock(pool.mutex_);
        for (std::size_t i = 0; i < count_; ++i)
            blocks_.push_back(pool.takeLocked());
    }
    if (pool_ != &pool || next_ == blocks_.size())
        return nullptr;
    void* block = blocks_[next_++];
    unpoison(block, pool.size_);
    return block;
}

void BlockPool::deallocate(void* block) noexcept {
    poison(block, size_);
    const std::lock_guard lock(mutex_);
    auto* freed = static_cast<FreeBlock*>(block);
    unpoison(freed, sizeof(FreeBlock));
    freed->next = nullptr;
    poison(freed, sizeof(FreeBlock));
    if (freeTail_) {
        unpoison(freeTail_, sizeof(FreeBlock));
        freeTail_->next = freed;
        poison(freeTail_, sizeof(FreeBlock));
    } else {
        freeHead_ = freed;
    }
    freeTail_ = freed;
}

// The rest of the old chunk, less than one block, is left unused. Chunks are never given back
// while the pool lives: the shared pools live as long as the process, so memory a closed
// document used serves the next one.
void BlockPool::addChunk() {
    if (chunks_.size() == chunks_.capacity()) // no failure after the chunk is mapped
        chunks_.reserve(2 * chunks_.size() + 8);
    void* chunk = mapChunk(chunkBytes_);
    poison(chunk, chunkBytes_);
    chunks_.push_back(chunk);
    next_ = static_cast<char*>(chunk);
    end_ = next_ + chunkBytes_;
}

} // namespace quorvia
