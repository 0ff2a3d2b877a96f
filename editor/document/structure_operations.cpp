// SPDX-License-Identifier: MIT
// Grouping, layer order, drag-and-drop reordering and alignment.
#include "editor/document/document_store.h"
#include "editor/geometry/shape_geometry.h"
#include "editor/geometry/transform_math.h"
#include "editor/model/bounds.h"
#include "editor/model/children_index.h"
#include "editor/model/model.h"
#include "editor/model/node_pool.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quorvia {
namespace {

// The siblings under `parentId` in sibling order, without the node under `skipId`.
std::vector<NodePtr> siblingsOf(const OrderedMap<NodePtr>& nodes,
                                const std::optional<std::string>& parentId,
                                std::string_view skipId = {}) {
    auto siblings = childrenInOrder(nodes, parentId);
    if (const NodePtr skipped = nodes.get(skipId))
        std::erase(siblings, skipped);
    return siblings;
}

void put(OrderedMap<NodePtr>& nodes, Node node) {
    std::string id = node.id;
    nodes.insertOrAssign(std::move(id), makeNode(std::move(node)));
}

// Whether `nodeId` is `ancestorId` or lies below it. Walks up the parent chain, so a cycle in a
// loaded file cannot make it loop.
bool isWithin(const OrderedMap<NodePtr>& nodes, std::string_view nodeId,
              std::string_view ancestorId) {
    std::unordered_set<std::string> seen;
    std::optional<std::string> current{std::string(nodeId)};
    while (current && seen.insert(*current).second) {
        if (*current == ancestorId)
            return true;
        const NodePtr* node = nodes.find(*current);
        if (!node || !*node)
            return false;
        current = (*node)->parentId;
    }
    return false;
}

bool carriesChildren(const Node& node) {
    return node.type == NodeType::Frame || node.type == NodeType::Group;
}

// One node moved by an alignment, by how much.
struct Shift {
    std::string id;
    double dx = 0;
    double dy = 0;
};

// The nodes below `root` that an alignment of `root` carries along: a locked node and everything
// below it stay, and a node already in `moved` is neither moved again nor walked below (its own
// move carried its subtree). Each one is added to `moved`, which also ends parent cycles.
std::vector<std::string> carriedDescendants(const ChildrenIndex& tree, const std::string& root,
                                            std::unordered_set<std::string>& moved) {
    std::vector<std::string> carried;
    tree.walk(tree.parentNamed(root), [&](std::uint32_t index) {
        const Node& node = *tree.node(index);
        if (node.locked || !moved.insert(node.id).second)
            return false;
        carried.push_back(node.id);
        return true;
    });
    return carried;
}

} // namespace

void DocumentStore::groupSelected() {
    const auto selected = getSelectedNodes();
    if (selected.size() < 2)
        return;
    const NodePtr page = getRootPage();
    std::vector<std::string> ids;
    std::unordered_set<std::string_view> seen;
    for (const NodePtr& node : selected) {
        if (seen.insert(node->id).second)
            ids.push_back(node->id);
    }
    apply([&](DocumentState& s) {
        pushHistory(s);
        if (!page)
            return;
        auto& nodes = s.document.nodes;
        const Bounds box = getSelectionBounds(nodes, ids).value_or(Bounds{});
        Node group;
        group.id = makeId("group");
        group.type = NodeType::Group;
        group.name =
            newNodeName(nodeTypeLabel(NodeType::Group), countNodesOfType(nodes, NodeType::Group));
        group.parentId = page->id;
        group.sortOrder = nextSortOrder(nodes, page->id);
        group.x = box.x;
        group.y = box.y;
        group.width = box.width;
        group.height = box.height;
        const std::string groupId = group.id;
        put(nodes, std::move(group));
        for (const std::string& id : ids) {
            Node member = *nodes.at(id);
            member.parentId = groupId;
            put(nodes, std::move(member));
        }
        s.selectedIds = {groupId};
    });
}

void DocumentStore::ungroupSelected() {
    std::vector<std::string> groups;
    std::unordered_set<std::string> seen;
    for (const NodePtr& node : getSelectedNodes()) {
        if (node->type == NodeType::Group && seen.insert(node->id).second)
            groups.push_back(node->id);
    }
    if (groups.empty())
        return;
    apply([&](DocumentState& s) {
        pushHistory(s);
        auto& nodes = s.document.nodes;
        std::vector<std::string> released;
        for (const std::string& groupId : groups) {
            // Read now: an earlier group of this call may have handed this one a new parent.
            const NodePtr group = nodes.get(groupId);
            if (!group)
                continue;
            std::vector<NodePtr> children;
            for (const auto& [id, node] : nodes) {
                if (node && node->parentId == groupId)
                    children.push_back(node);
            }
            for (const NodePtr& child : children) {
                Node freed = *child;
                freed.parentId = group->parentId;
                released.push_back(freed.id);
                put(nodes, std::move(freed));
            }
            nodes.erase(groupId);
        }
        // A nested group selected together with its parent group is gone by now, and its
        // children were released a second time by that parent.
        std::erase_if(released, [&](const std::string& id) { return !nodes.contains(id); });
        s.selectedIds = withoutRepeatedIds(std::move(released));
    });
}

void DocumentStore::moveLayerOrder(std::string_view id, LayerDirection direction) {
    const NodePtr* found = state().document.nodes.find(id);
    if (!found || !*found || (*found)->type == NodeType::Page)
        return;
    const auto siblings = siblingsOf(state().document.nodes, (*found)->parentId);
    const auto here = std::ranges::find_if(siblings, [&](const NodePtr& n) { return n->id == id; });
    if (here == siblings.end())
        return;
    const auto i = static_cast<std::size_t>(here - siblings.begin());
    const bool forward = direction == LayerDirection::Forward;
    if (forward ? i + 1 >= siblings.size() : i == 0)
        return;
    const std::size_t j = forward ? i + 1 : i - 1;
    apply([&](DocumentState& s) {
        pushHistory(s);
        Node mine = *siblings[i];
        Node theirs = *siblings[j];
        // A node without an order hands over its place in the list instead.
        mine.sortOrder = siblings[j]->sortOrder.value_or(static_cast<double>(j));
        theirs.sortOrder = siblings[i]->sortOrder.value_or(static_cast<double>(i));
        put(s.document.nodes, std::move(mine));
        put(s.document.nodes, std::move(theirs));
    });
}

void DocumentStore::reorderNode(std::string_view id, std::string_view targetId,
                                DropPosition position) {
    const auto& nodes = state().document.nodes;
    const NodePtr moved = nodes.get(id);
    const NodePtr target = nodes.get(targetId);
    if (!moved || !target || id == targetId || moved->type == NodeType::Page)
        return;
    // A page target would make a second root, a target below the moved node a cycle.
    if (target->type == NodeType::Page || !target->parentId)
        return;
    if (isWithin(nodes, targetId, id))
        return;
    const std::string movedId(id);
    const std::string dropTarget(targetId);
    const std::string newParent = *target->parentId;

    apply([&](DocumentState& s) {
        pushHistory(s);
        if (moved->parentId != newParent) {
            NodePatch reparent;
            reparent.parentId.set(newParent);
            updateNodeIn(s, movedId, reparent);
        }
        auto& all = s.document.nodes;
        const NodePtr current = all.get(movedId);
        if (!current)
            return;
        auto list = siblingsOf(all, newParent, movedId);
        auto at = std::ranges::find_if(list, [&](const NodePtr& n) { return n->id == dropTarget; });
        if (at != list.end() && position == DropPosition::After)
            ++at;
        list.insert(at, current);
        for (std::size_t index = 0; index < list.size(); ++index) {
            const double order = static_cast<double>(index);
            if (list[index]->sortOrder == order && list[index]->parentId == newParent)
                continue;
            Node renumbered = *list[index];
            renumbered.sortOrder = order;
            renumbered.parentId = newParent;
            put(all, std::move(renumbered));
        }
    });
}

void DocumentStore::alignSelected(AlignMode mode) {
    const auto selected = getSelectedNodes();
    if (selected.size() < 2)
        return;

    // Boxes that are not finite numbers (a damaged file) neither set the edges nor move.
    std::vector<std::optional<Bounds>> boxes;
    constexpr double kFar = std::numeric_limits<double>::infinity();
    double left = kFar, right = -kFar, top = kFar, bottom = -kFar;
    for (const NodePtr& node : selected) {
        auto box = getNodeBounds(*node);
        if (box && !isFiniteBounds(*box))
            box.reset();
        if (box) {
            left = std::min(left, box->x);
            right = std::max(right, box->x + box->width);
            top = std::min(top, box->y);
            bottom = std::max(bottom, box->y + box->height);
        }
        boxes.push_back(box);
    }

    const ChildrenIndex tree(state().document.nodes, ChildrenIndex::Scope::Stored);

    // Each node moves once, with the first selected node that reaches it: itself when selected,
    // or the frame or group it lies in.
    std::unordered_set<std::string> moved;
    std::vector<Shift> own;
    std::vector<Shift> carried;
    for (std::size_t k = 0; k < selected.size(); ++k) {
        const Node& node = *selected[k];
        if (!moved.insert(node.id).second)
            continue;
        double dx = 0, dy = 0;
        if (const auto& b = boxes[k]) {
            switch (mode) {
            case AlignMode::Left:
                dx = left - b->x;
                break;
            case AlignMode::CenterH:
                dx = (left + right) / 2 - b->width / 2 - b->x;
                break;
            case AlignMode::Right:
                dx = right - b->width - b->x;
                break;
            case AlignMode::Top:
                dy = top - b->y;
                break;
            case AlignMode::CenterV:
                dy = (top + bottom) / 2 - b->height / 2 - b->y;
                break;
            case AlignMode::Bottom:
                dy = bottom - b->height - b->y;
                break;
            }
        }
        own.push_back({node.id, dx, dy});
        if (!carriesChildren(node))
            continue;
        for (std::string& id : carriedDescendants(tree, node.id, moved))
            carried.push_back({std::move(id), dx, dy});
    }

    // One action: the carried nodes move first, so that a component refreshed by the update of
    // the frame or group above them already sees them in place.
    apply([&](DocumentState& s) {
        pushHistory(s);
        for (const Shift& shift : carried) {
            if (shift.dx == 0 && shift.dy == 0)
                continue;
            const NodePtr node = s.document.nodes.get(shift.id);
            if (!node)
                continue;
            Node shifted = *node;
            moveNode(shifted, shift.dx, shift.dy);
            put(s.document.nodes, std::move(shifted));
        }
        for (const Shift& shift : own) {
            if (shift.dx == 0 && shift.dy == 0)
                continue;
            const NodePtr node = s.document.nodes.get(shift.id);
            if (!node)
                continue;
            updateNodeIn(s, shift.id, moveNodePatch(*node, shift.dx, shift.dy));
        }
    });
}

} // namespace quorvia
