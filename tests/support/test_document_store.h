// SPDX-License-Identifier: MIT
#pragma once

#include "editor/document/document_store.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvia::test {

// A document store whose tests put nodes and a selection in place directly, standing in for
// the editing that would lead there. It starts with the default document.
struct TestDocumentStore : DocumentStore {
    void put(Node node) {
        apply([&](DocumentState& s) {
            const std::string id = node.id;
            s.document.nodes.insertOrAssign(id, std::make_shared<const Node>(std::move(node)));
        });
    }
    void select(std::vector<std::string> ids) {
        apply([&](DocumentState& s) { s.selectedIds = std::move(ids); });
    }
    const Node& at(const std::string& id) const { return *state().document.nodes.at(id); }
    bool has(const std::string& id) const { return state().document.nodes.contains(id); }
    std::size_t count() const { return state().document.nodes.size(); }
    std::size_t steps() const { return state().past.size(); }
};

// A node named after its id with a box (pages take no size).
inline Node makeNode(std::string id, NodeType type, std::optional<std::string> parent,
                     Bounds box = {}, double order = 0) {
    Node node;
    node.id = std::move(id);
    node.type = type;
    node.name = node.id;
    node.parentId = std::move(parent);
    node.sortOrder = order;
    node.x = box.x;
    node.y = box.y;
    if (type != NodeType::Page) {
        node.width = box.width;
        node.height = box.height;
    }
    return node;
}

} // namespace quorvia::test
