// SPDX-License-Identifier: MIT
#pragma once

#include "base/ordered_map.h"
#include "editor/model/node.h"

#include <initializer_list>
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

// The nodes keyed by their ids, in the order given.
inline OrderedMap<NodePtr> mapOf(std::initializer_list<Node> nodes) {
    OrderedMap<NodePtr> out;
    for (const auto& node : nodes)
        out.insertOrAssign(node.id, std::make_shared<const Node>(node));
    return out;
}

inline std::vector<std::string> keys(const OrderedMap<NodePtr>& nodes) {
    std::vector<std::string> ids;
    for (const auto& [id, node] : nodes)
        ids.push_back(id);
    return ids;
}

inline std::vector<std::string> idsOf(const std::vector<NodePtr>& nodes) {
    std::vector<std::string> ids;
    for (const auto& node : nodes)
        ids.push_back(node->id);
    return ids;
}

} // namespace quorvia::test
