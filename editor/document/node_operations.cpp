// SPDX-License-Identifier: MIT
#include "base/text.h"
#include "editor/document/document_store.h"
#include "editor/geometry/transform_math.h"
#include "editor/model/children_index.h"
#include "editor/model/model.h"
#include "editor/model/node_pool.h"

#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace quorvia {
namespace {

NodePtr firstPageIn(const OrderedMap<NodePtr>& nodes) {
    for (const auto& [id, node] : nodes) {
        if (node && node->type == NodeType::Page)
            return node;
    }
    return nullptr;
}

// The selected nodes moved by dx, dy, with the descendants of frames and groups; nothing is
// changed yet. Locked nodes keep themselves and everything below them in place, and each node
// is moved once, which also ends parent cycles.
std::vector<NodePtr> movedSelection(const DocumentState& state, double dx, double dy) {
    const auto& nodes = state.document.nodes;
    std::optional<ChildrenIndex> tree; // built for the first frame or group
    std::vector<bool> expanded;        // children already walked, which ends cycles

    std::vector<NodePtr> moved;
    std::unordered_set<std::string_view> done; // moved in this call
    const auto moveOnce = [&](const NodePtr& node) {
        if (!done.insert(node->id).second)
            return;
        auto copy = makeEditableNode(*node);
        moveNode(*copy, dx, dy);
        moved.push_back(std::move(copy));
    };
    // Locked nodes hold their subtree in place. Pages are not objects on the canvas; moving one
    // would drag its whole page along.
    const auto holds = [](const NodePtr& node) {
        return !node || node->locked || node->type == NodeType::Page;
    };

    for (const std::string& id : state.selectedIds) {
        const NodePtr node = nodes.get(id);
        if (holds(node))
            continue;
        moveOnce(node);
        if (node->type != NodeType::Frame && node->type != NodeType::Group)
            continue;
        if (!tree) {
            tree.emplace(nodes, ChildrenIndex::Scope::Stored);
            expanded.assign(tree->size(), false);
        }
        tree->walk(
            tree->parentNamed(node->id),
            [&](std::uint32_t index) {
                const NodePtr& child = tree->node(index);
                if (holds(child))
                    return false;
                moveOnce(child);
                return true;
            },
            expanded);
    }
    return moved;
}

void putAll(DocumentState& state, std::vector<NodePtr>& replaced) {
    for (NodePtr& node : replaced) {
        std::string id = node->id;
        state.document.nodes.insertOrAssign(std::move(id), std::move(node));
    }
}

} // namespace

void DocumentStore::addNode(NodePtr node) {
    if (!node)
        return;
    std::string id = node->id;
    apply(
        [&](DocumentState& s) { s.document.nodes.insertOrAssign(std::move(id), std::move(node)); });
}

void DocumentStore::updateSelectedWithHistory(const NodePatch& changes) {
    if (state().selectedIds.empty())
        return;
    apply([&](DocumentState& s) {
        pushHistory(s);
        for (const std::string& id : s.selectedIds) {
            const NodePtr node = s.document.nodes.get(id);
            if (!node || node->type == NodeType::Page)
                continue;
            s.document.nodes.insertOrAssign(id, makeNode(applyPatch(*node, changes)));
        }
    });
}

void DocumentStore::deleteSelected() {
    apply([](DocumentState& s) {
        pushHistory(s);
        auto& nodes = s.document.nodes;
        // Children by parent id, kept up to date as children are handed on, so deleting a page
        // that has just received children hands those on too. Entries are checked against the
        // map before use.
        std::unordered_map<std::string, std::vector<std::string>> childrenOf;
        for (const auto& [id, node] : nodes) {
            if (node && node->parentId)
                childrenOf[*node->parentId].push_back(id);
        }
        NodePtr firstPage = firstPageIn(nodes);
        std::size_t pages = countNodesOfType(nodes, NodeType::Page);
        for (const std::string& doomed : s.selectedIds) {
            // A document always keeps one page.
            if (const NodePtr node = nodes.get(doomed); node && node->type == NodeType::Page) {
                if (pages <= 1)
                    continue;
                --pages;
            }
            nodes.erase(doomed);
            if (firstPage && firstPage->id == doomed)
                firstPage = firstPageIn(nodes);
            const auto found = childrenOf.find(doomed);
            if (found == childrenOf.end())
                continue;
            const auto children = std::move(found->second);
            childrenOf.erase(found);
            for (const std::string& childId : children) {
                const NodePtr child = nodes.get(childId);
                if (!child || child->parentId != doomed)
                    continue;
                auto adopted = makeEditableNode(*child);
                // A page found below a deleted node is a root, not a child of another page.
                if (firstPage && child->type != NodeType::Page) {
                    adopted->parentId = firstPage->id;
                    childrenOf[firstPage->id].push_back(childId);
                } else {
                    adopted->parentId.reset();
                }
                nodes.insertOrAssign(childId, std::move(adopted));
            }
        }
        s.selectedIds.clear();
    });
}

// The toggles and renaming record a step even for an id that is not in the map.
void DocumentStore::toggleVisibility(std::string_view id) {
    apply([&](DocumentState& s) {
        pushHistory(s);
        if (const NodePtr node = s.document.nodes.get(id)) {
            NodePatch changes;
            changes.visible.set(!node->visible);
            updateNodeIn(s, id, changes);
        }
    });
}

void DocumentStore::toggleLock(std::string_view id) {
    apply([&](DocumentState& s) {
        pushHistory(s);
        if (const NodePtr node = s.document.nodes.get(id)) {
            NodePatch changes;
            changes.locked.set(!node->locked);
            updateNodeIn(s, id, changes);
        }
    });
}

void DocumentStore::renameNode(std::string_view id, std::string_view name) {
    apply([&](DocumentState& s) {
        pushHistory(s);
        const NodePtr node = s.document.nodes.get(id);
        if (!node)
            return;
        std::string newName = trimWhitespace(name);
        if (newName.empty())
            newName = node->type == NodeType::Page ? node->name : "Layer";
        NodePatch changes;
        changes.name.set(std::move(newName));
        updateNodeIn(s, id, changes);
    });
}

void DocumentStore::moveSelected(double dx, double dy) {
    if ((dx == 0 && dy == 0) || state().selectedIds.empty())
        return;
    // A delta that is not a number would wipe out the positions it touches.
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;
    auto moved = movedSelection(state(), dx, dy);
    if (moved.empty())
        return;
    apply([&](DocumentState& s) { putAll(s, moved); });
}

void DocumentStore::nudgeSelected(double dx, double dy) {
    std::vector<NodePtr> moved;
    if (!(dx == 0 && dy == 0) && std::isfinite(dx) && std::isfinite(dy))
        moved = movedSelection(state(), dx, dy);
    apply([&](DocumentState& s) {
        pushHistory(s);
        putAll(s, moved);
    });
}

} // namespace quorvia
