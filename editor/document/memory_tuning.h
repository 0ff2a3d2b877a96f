// SPDX-License-Identifier: MIT
#pragma once

namespace quorvia {

// Tells the C allocator to keep freed blocks for reuse instead of handing them back to the
// system at once. Walks over a large document allocate and free index arrays of several
// megabytes on every click and frame; returned to the system, each reuse pays for its pages
// again in faults, which costs more than the walk itself. Call once at start-up.
void keepFreedMemoryForReuse();

} // namespace quorvia
