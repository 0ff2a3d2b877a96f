// SPDX-License-Identifier: MIT
#pragma once

#include "base/block_pool.h"
#include "editor/model/node.h"

#include <cstddef>
#include <memory>
#include <utility>

namespace quorvia {

// A new node record, with its reference counts in the same pool block. Every record is made
// here, so the records of a document lie together in memory, in the order they were made.
template <class... Args> NodePtr makeNode(Args&&... args) {
    return std::allocate_shared<const Node>(PoolAllocator<Node>(), std::forward<Args>(args)...);
}

// Node records made on this thread while it lives come from `count` blocks taken at once.
class NodeRecordRun : BlockRun {
public:
    explicit NodeRecordRun(std::size_t count) : BlockRun(count, sizeof(Node)) {}
};

// The same, still open for changes before it is shared as a NodePtr.
template <class... Args> std::shared_ptr<Node> makeEditableNode(Args&&... args) {
    return std::allocate_shared<Node>(PoolAllocator<Node>(), std::forward<Args>(args)...);
}

} // namespace quorvia
