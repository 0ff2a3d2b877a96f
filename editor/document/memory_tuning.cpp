// SPDX-License-Identifier: MIT
#include "editor/document/memory_tuning.h"

#include <cstdlib> // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quorvia {

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // Blocks below 32 MB (the most glibc allows here) come from the heap, and up to 256 MB of free
    // heap is kept before trimming: enough for every per-walk array of a 100,000-node document,
    // small next to the document itself.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

} // namespace quorvia
