// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace quorvia {

// The size of a huge page, and of the alignment that lets a region be made of them.
inline constexpr std::size_t HugePageBytes = std::size_t{2} << 20;

// `n` rounded up to a multiple of `multiple` (which is not 0).
constexpr std::size_t roundUp(std::size_t n, std::size_t multiple) {
    return (n + multiple - 1) / multiple * multiple;
}

// Tells the C allocator to keep freed blocks for reuse instead of handing them back to the
// system at once. Walks over a large document allocate and free index arrays of several
// megabytes on every click and frame; returned to the system, each reuse pays for its pages
// again in faults, which costs more than the walk itself. Also gives the main heap a first
// stretch advised as huge pages, for the same reason: reading a large document makes hundreds
// of thousands of small blocks. Call once at start-up.
void keepFreedMemoryForReuse();

// Asks for huge pages over the 2 MB-aligned part of [start, start + bytes). Meant for large
// buffers not touched yet: each 2 MB then costs one page fault instead of 512. Only advice:
// where transparent huge pages are off nothing changes.
void adviseHugePages(const void* start, std::size_t bytes);

// A fresh zero-filled mapping of `bytes` (a multiple of the page size) that starts on a 2 MB
// boundary, so all of it can be huge pages, and is advised so. Null when the system refuses or
// has no such mappings; give it back with unmapMemory.
void* mapHugePageAligned(std::size_t bytes);
void unmapMemory(void* start, std::size_t bytes);

} // namespace quorvia
