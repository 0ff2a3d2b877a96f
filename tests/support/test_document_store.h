// SPDX-License-Identifier: MIT
#pragma once

#include "editor/document/document_store.h"

#include <memory>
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

// A line from `start` to `end` with a stroke 2 wide.
inline Node makeLine(std::string id, std::optional<std::string> parent, Point start, Point end,
                     double order = 0) {
    Node node = makeNode(std::move(id), NodeType::Line, std::move(parent), {}, order);
    node.width.reset();
    node.height.reset();
    node.x = start.x;
    node.y = start.y;
    node.x2 = end.x;
    node.y2 = end.y;
    node.strokeWidth = 2;
    return node;
}

// A component captured from `root` (its size is the root's) and the nodes below it.
// Puts the node into the map under its id (replacing one there).
inline void putNode(OrderedMap<NodePtr>& nodes, Node node) {
    const std::string id = node.id;
    nodes.insertOrAssign(id, std::make_shared<const Node>(std::move(node)));
}

// An instance of the component on the page, its top-left corner at `at`.
inline Node makeInstance(std::string id, std::string componentId, Point at, double order = 0) {
    Node instance =
        makeNode(std::move(id), NodeType::Instance, "page", {at.x, at.y, 40, 30}, order);
    instance.componentId = std::move(componentId);
    return instance;
}

inline Component makeComponent(std::string id, const Node& root,
                               const std::vector<Node>& below = {}) {
    Component component;
    component.id = std::move(id);
    component.name = root.name;
    component.rootNodeId = root.id;
    component.width = root.width.value_or(0);
    component.height = root.height.value_or(0);
    component.nodes.insertOrAssign(root.id, std::make_shared<const Node>(root));
    for (const Node& node : below)
        component.nodes.insertOrAssign(node.id, std::make_shared<const Node>(node));
    return component;
}

} // namespace quorvia::test
