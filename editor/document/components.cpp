// SPDX-License-Identifier: MIT
#include "editor/document/components.h"

#include "editor/document/styles.h"
#include "editor/geometry/transform_math.h"
#include "editor/model/children_index.h"
#include "editor/model/node_pool.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace quorvia {
namespace {

using Entry = OrderedMap<NodePtr>::value_type;

// Depth first from `root` (an entry of `nodes`, or a copy of one): visit(entry) for the root,
// then for each child subtree in document order, whatever the children's type or visibility.
// When visit answers false the walk does not go below that node. No node is visited twice.
template <class Visit>
void walkSubtree(const OrderedMap<NodePtr>& nodes, const Entry& root, Visit&& visit) {
    if (!visit(root))
        return;
    const ChildrenIndex tree(nodes, ChildrenIndex::Scope::Stored);
    const std::uint32_t rootIndex = tree.parentNamed(root.first);
    tree.walk(rootIndex,
              [&](std::uint32_t index) { return index != rootIndex && visit(tree.entry(index)); });
}

// The subtree of `root` (an entry of `nodes`, or a copy of one) in capture order.
std::vector<const Entry*> captureOrder(const OrderedMap<NodePtr>& nodes, const Entry& root) {
    std::vector<const Entry*> order;
    walkSubtree(nodes, root, [&](const Entry& entry) {
        order.push_back(&entry);
        return true;
    });
    return order;
}

OrderedMap<NodePtr> toMap(const std::vector<const Entry*>& entries) {
    OrderedMap<NodePtr> map;
    for (const Entry* entry : entries)
        map.insertOrAssign(entry->first, entry->second);
    return map;
}

// The new capture built on the previous one when it holds the same ids in the same order, so a
// refresh after a small edit shares all but the changed records' storage with the old
// definition (which undo history keeps alive).
OrderedMap<NodePtr> recapture(const OrderedMap<NodePtr>& previous,
                              const std::vector<const Entry*>& entries) {
    if (previous.size() != entries.size())
        return toMap(entries);
    auto old = previous.begin();
    for (const Entry* entry : entries) {
        if (old->first != entry->first)
            return toMap(entries);
        ++old;
    }
    OrderedMap<NodePtr> capture = previous;
    old = previous.begin();
    for (const Entry* entry : entries) {
        if (old->second != entry->second)
            capture.insertOrAssign(entry->first, entry->second);
        ++old;
    }
    return capture;
}

// The component's source: the first node in document order that carries its id and is not an
// instance.
const Entry* firstClaiming(const OrderedMap<NodePtr>& nodes, std::string_view componentId) {
    for (const Entry& entry : nodes) {
        const NodePtr& node = entry.second;
        if (node && node->componentId == componentId && node->type != NodeType::Instance)
            return &entry;
    }
    return nullptr;
}

// The capture of `component` brought up to `nodes` by replacing the records that changed since
// it was captured, when no change can add a node to it, take one out of it or make another node
// its source; nullopt when one can (or its basis is unknown), and the whole document must be
// walked. Comparing the maps skips every chunk they share, so a refresh after an edit does not
// look at each node of a large document.
std::optional<OrderedMap<NodePtr>> recaptureChanges(const Component& component,
                                                    std::string_view componentId,
                                                    const OrderedMap<NodePtr>& nodes) {
    const OrderedMap<NodePtr>& basis = component.capturedFrom;
    if (basis.empty() || !component.nodes.contains(component.rootNodeId))
        return std::nullopt;
    const auto claims = [&](const NodePtr* node) {
        return node && *node && (*node)->componentId == componentId &&
               (*node)->type != NodeType::Instance;
    };
    const auto inside = [&](const NodePtr* node) {
        return node && *node && (*node)->parentId && component.nodes.contains(*(*node)->parentId);
    };
    OrderedMap<NodePtr> capture = component.nodes;
    bool exact = true;
    nodes.forEachDifference(
        basis, [&](const std::string& key, const NodePtr* before, const NodePtr* after) {
            if (!exact)
                return;
            const bool root = key == component.rootNodeId;
            if (root ? !claims(after) : claims(before) || claims(after)) {
                exact = false; // the source may be another node now
            } else if (!component.nodes.contains(key)) {
                exact = !inside(after); // a node outside stays outside unless it moved in
            } else if (!before || !*before || !after || !*after ||
                       (!root && (*before)->parentId != (*after)->parentId)) {
                exact = false; // a node of it was removed or moved
            } else {
                capture.insertOrAssign(key, *after);
            }
        });
    if (!exact)
        return std::nullopt;
    return capture;
}

} // namespace

OrderedMap<NodePtr> snapshotSubtree(const OrderedMap<NodePtr>& nodes, std::string_view rootId) {
    const NodePtr* root = nodes.find(rootId);
    if (!root || !*root)
        return {};
    const Entry rootEntry{std::string(rootId), *root};
    return toMap(captureOrder(nodes, rootEntry));
}

OrderedMap<Component> refreshComponent(std::string_view componentId,
                                       const OrderedMap<NodePtr>& nodes,
                                       const OrderedMap<Component>& components) {
    const Component* current = components.find(componentId);
    if (!current)
        return components;
    std::optional<OrderedMap<NodePtr>> capture = recaptureChanges(*current, componentId, nodes);
    const NodePtr root = capture ? nodes.get(current->rootNodeId) : nullptr;
    const Entry* source = root ? nullptr : firstClaiming(nodes, componentId);
    if (!root && !source)
        return components;
    const Node& captured = root ? *root : *source->second;
    if (!captured.width || !captured.height)
        return components;
    if (!root)
        capture = recapture(current->nodes, captureOrder(nodes, *source));

    Component refreshed = *current;
    refreshed.name = captured.name;
    if (!root)
        refreshed.rootNodeId = source->first;
    refreshed.width = *captured.width;
    refreshed.height = *captured.height;
    refreshed.nodes = std::move(*capture);
    refreshed.capturedFrom = nodes;
    OrderedMap<Component> result = components;
    const std::string key(componentId);
    result.insertOrAssign(key, std::move(refreshed));
    return result;
}

std::vector<NodePtr> expandInstance(const Component& component, const Node& instance,
                                    const OrderedMap<ColorStyle>& colorStyles,
                                    const OrderedMap<TextStyle>& textStyles) {
    return ComponentExpansion(component).expand(instance, colorStyles, textStyles);
}

ComponentExpansion::ComponentExpansion(const Component& component)
    : root_(component.rootNodeId, component.nodes.get(component.rootNodeId)) {
    if (!root_.second)
        return;
    walkSubtree(component.nodes, root_, [&](const Entry& entry) {
        if (!entry.second->visible)
            return false;
        drawn_.push_back(&entry);
        return true;
    });
}

std::vector<NodePtr> ComponentExpansion::expand(const Node& instance,
                                                const OrderedMap<ColorStyle>& colorStyles,
                                                const OrderedMap<TextStyle>& textStyles) const {
    std::vector<NodePtr> out;
    out.reserve(drawn_.size());
    for (std::size_t i = 0; i < drawn_.size(); ++i)
        out.push_back(makeNode(copy(i, instance, colorStyles, textStyles)));
    return out;
}

Node ComponentExpansion::copy(std::size_t i, const Node& instance,
                              const OrderedMap<ColorStyle>& colorStyles,
                              const OrderedMap<TextStyle>& textStyles) const {
    const Entry* entry = drawn_[i];
    const Node& source = *entry->second;
    const NodePatch* patch =
        instance.overrides ? findOverride(*instance.overrides, entry->first) : nullptr;
    Node moved = applyStyles(patch ? applyPatch(source, *patch) : source, colorStyles, textStyles);
    // The component's own tree decides the structure, whatever an override says.
    moved.id = entry->first;
    moved.parentId = entry == &root_ ? instance.parentId : source.parentId;
    moveNode(moved, instance.x - root_.second->x, instance.y - root_.second->y);
    return moved;
}

std::vector<NodePtr> ComponentExpansion::sources() const {
    std::vector<NodePtr> records;
    records.reserve(drawn_.size());
    for (const Entry* entry : drawn_)
        records.push_back(entry->second);
    return records;
}

} // namespace quorvia
