// SPDX-License-Identifier: MIT
#pragma once

#include "base/ordered_map.h"
#include "editor/model/node.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvia::test {

// A tree in one line per node: id, type, parent and sortOrder, and whether it is visible.
struct NodeRow {
    std::string id;
    NodeType type;
    std::optional<std::string> parentId;
    std::optional<double> sortOrder;
    bool visible = true;
};

inline OrderedMap<NodePtr> nodesOf(const std::vector<NodeRow>& rows) {
    OrderedMap<NodePtr> nodes;
    for (const auto& row : rows) {
        Node node;
        node.id = row.id;
        node.type = row.type;
        if (row.parentId)
            node.parentId = *row.parentId;
        node.sortOrder = row.sortOrder;
        node.visible = row.visible;
        nodes.insertOrAssign(row.id, std::make_shared<const Node>(std::move(node)));
    }
    return nodes;
}

} // namespace quorvia::test
