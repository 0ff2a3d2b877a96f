// SPDX-License-Identifier: MIT
#include "base/memory_tuning.h"

#include <cstdlib> // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>

namespace quorvia {
namespace {

#if defined(__GLIBC__)
constexpr std::size_t MiB = std::size_t{1} << 20;

// Grows the heap by `bytes` at once and advises that stretch as huge pages: it stays with the
// heap as free space (the trim threshold keeps it), and the many small blocks of a large
// document (ids, point lists, map chunks) fault in there 2 MB at a time instead of 4 KB.
void reserveHeapInHugePages(std::size_t bytes) {
    constexpr int DefaultTopPad = 128 * 1024;
    // A block larger than the free top of a young heap makes the heap grow, by the top pad in
    // addition to the block.
    constexpr std::size_t Block = 4 * MiB;
    mallopt(M_TOP_PAD, static_cast<int>(bytes));
    void* block = std::malloc(Block);
    mallopt(M_TOP_PAD, DefaultTopPad);
    if (!block)
        return;
    // From the block to the break is this heap's own free space.
    const auto* start = static_cast<const char*>(block);
    const auto* end = static_cast<const char*>(sbrk(0));
    if (end > start && static_cast<std::size_t>(end - start) <= Block + bytes + MiB)
        adviseHugePages(start, static_cast<std::size_t>(end - start));
    std::free(block);
}
#endif

} // namespace

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // Blocks below 32 MB (the most glibc allows here) come from the heap, and up to 256 MB of free
    // heap is kept before trimming: enough for every per-walk array of a 100,000-node document,
    // small next to the document itself.
    mallopt(M_MMAP_THRESHOLD, 32 * MiB);
    mallopt(M_TRIM_THRESHOLD, 256 * MiB);
    // Blocks that fit in the free top of the heap are cut from it, whatever their size: the
    // stretch is kept well below the size of a large document's parse buffers, which would
    // take it all, and those get huge pages of their own.
    reserveHeapInHugePages(64 * MiB);
#endif
}

void adviseHugePages([[maybe_unused]] const void* start, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__)
    constexpr std::uintptr_t HugePage = HugePageBytes;
    const auto begin = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t first = (begin + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(HugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

void* mapHugePageAligned([[maybe_unused]] std::size_t bytes) {
#if defined(__linux__)
    // One huge page more than needed, then the ends are cut off.
    constexpr std::uintptr_t HugePage = HugePageBytes;
    const std::size_t span = bytes + HugePage;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HugePage - 1) & ~(HugePage - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const std::uintptr_t tail = start + span - (aligned + bytes); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    void* region = reinterpret_cast<void*>(aligned);
    // Only advice: where transparent huge pages are off the region stays in small pages.
    madvise(region, bytes, MADV_HUGEPAGE);
    return region;
#else
    return nullptr;
#endif
}

void unmapMemory([[maybe_unused]] void* start, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__)
    munmap(start, bytes);
#endif
}

} // namespace quorvia
