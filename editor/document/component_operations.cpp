// SPDX-License-Identifier: MIT
#include "editor/document/components.h"
#include "editor/document/document_store.h"
#include "editor/document/styles.h"
#include "editor/model/bounds.h"
#include "editor/model/model.h"
#include "editor/model/node_pool.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quorvia {
namespace {

// createComponentFromSelection checks this only for the first selected node.
bool isComponentSource(NodeType type) {
    return type == NodeType::Frame || type == NodeType::Group;
}

// The next sortOrder under each parent as nodes are added one after another: the first child
// added to a parent goes in front of the children it has, each later one in front of that.
class SortOrders {
public:
    // `added` are the ids of the nodes to come, which have no children yet.
    SortOrders(const OrderedMap<NodePtr>& nodes, std::unordered_set<std::string> added)
        : nodes_(nodes), added_(std::move(added)) {}

    // The empty key stands for no parent, so top-level nodes count from 0; an existing parent
    // starts at nextSortOrder, say 5, and gives 5, then 6, and so on.
    double next(const std::optional<std::string>& parentId) {
        const std::string key = parentId.value_or(std::string());
        auto [at, first] = next_.try_emplace(key, 0.0);
        if (first && parentId && !added_.contains(key))
            at->second = nextSortOrder(nodes_, key);
        return at->second++;
    }

private:
    const OrderedMap<NodePtr>& nodes_;
    // Parents among these ids start at 0 without asking nodes_, since they have no children yet.
    std::unordered_set<std::string> added_;
    // The next value to hand out per parent key.
    std::unordered_map<std::string, double> next_;
};

// Whether the node is the component's source or lies inside it; walks up at most once per
// node, so a parent cycle read from a file ends.
bool insideSource(const OrderedMap<NodePtr>& nodes, std::string_view nodeId,
                  std::string_view componentId) {
    std::unordered_set<std::string> seen;
    std::optional<std::string> next{std::string(nodeId)};
    // insert fails on an id seen before, which ends the walk on a cycle.
    while (next && seen.insert(*next).second) {
        const NodePtr node = nodes.get(*next);
        if (!node)
            return false;
        // Instances carry the same componentId but are not the source, so they do not count as
        // inside it.
        if (node->componentId == componentId && node->type != NodeType::Instance)
            return true;
        next = node->parentId;
    }
    return false;
}

// The first selected frame, else the page, as for any new node; but never the component's own
// source or a frame inside it, where the instance would become part of what it shows.
std::string parentForInstance(const DocumentState& state, const Node& page,
                              std::string_view componentId) {
    // Selection order decides: the first frame outside the source wins.
    for (const std::string& id : state.selectedIds) {
        const NodePtr node = state.document.nodes.get(id);
        if (node && node->type == NodeType::Frame &&
            !insideSource(state.document.nodes, id, componentId))
            return id;
    }
    return page.id;
}

} // namespace

std::optional<std::string> DocumentStore::createComponentFromSelection() {
    const std::vector<NodePtr> selected = getSelectedNodes();
    // Only the first selected node is considered; the rest of the selection is ignored.
    if (selected.empty() || !isComponentSource(selected.front()->type))
        return std::nullopt;
    const NodePtr source = selected.front();
    const std::optional<Bounds> bounds = getNodeBounds(*source);
    // A source without bounds makes no component and pushes no history.
    if (!bounds)
        return std::nullopt;

    // The id is made outside apply so it can be returned afterwards.
    std::string componentId = makeId("component");
    apply([&](DocumentState& s) {
        pushHistory(s);
        Component component;
        component.id = componentId;
        component.name = source->name;
        component.rootNodeId = source->id;
        component.width = bounds->width;
        component.height = bounds->height;
        // Captured before the source is marked, as the node was.
        component.nodes = snapshotSubtree(s.document.nodes, source->id);
        // Keeps the whole node map as it was when the component was captured.
        component.capturedFrom = s.document.nodes;
        s.document.components.insertOrAssign(componentId, std::move(component));
        Node marked = *source;
        marked.componentId = componentId;
        s.document.nodes.insertOrAssign(source->id, makeNode(std::move(marked)));
        s.selectedIds = {source->id};
    });
    return componentId;
}

std::optional<std::string> DocumentStore::createInstance(std::string_view componentId,
                                                         Point position) {
    const Component* component = state().document.components.find(componentId);
    const NodePtr page = getRootPage();
    if (!component || !page)
        return std::nullopt;

    std::string id = makeId("instance");
    apply([&](DocumentState& s) {
        // The parent is chosen from the state being changed, before history is pushed.
        const std::string parentId = parentForInstance(s, *page, componentId);
        pushHistory(s);
        const OrderedMap<NodePtr>& nodes = s.document.nodes;
        Node instance;
        instance.id = id;
        instance.type = NodeType::Instance;
        // Numbered by all instances in the document plus one: with two instances anywhere, a
        // component named Card gives "Card 3".
        instance.name =
            component->name + " " + std::to_string(countNodesOfType(nodes, NodeType::Instance) + 1);
        instance.parentId = parentId;
        instance.sortOrder = nextSortOrder(nodes, parentId);
        instance.x = position.x;
        instance.y = position.y;
        instance.componentId = std::string(componentId);
        instance.width = component->width;
        instance.height = component->height;
        // An explicitly empty set of overrides, not an absent one.
        instance.overrides = Overrides{};
        s.document.nodes.insertOrAssign(id, makeNode(std::move(instance)));
        s.selectedIds = {id};
    });
    return id;
}

void DocumentStore::detachInstance(std::string_view instanceId) {
    const Document& current = state().document;
    const NodePtr instance = current.nodes.get(instanceId);
    // Nothing happens for a non-instance, an instance without componentId, a missing component or
    // component root, or a document without a page.
    if (!instance || instance->type != NodeType::Instance || !instance->componentId ||
        !getRootPage())
        return;
    const Component* component = current.components.find(*instance->componentId);
    if (!component)
        return;
    const NodePtr root = component->nodes.get(component->rootNodeId);
    if (!root)
        return;

    apply([&](DocumentState& s) {
        pushHistory(s);
        Document& document = s.document;
        // Moves the captured root onto the instance: root at (10, 20) and instance at (110, 20)
        // shift every copy by (100, 0).
        const double dx = instance->x - root->x;
        const double dy = instance->y - root->y;
        const Overrides overrides = instance->overrides.value_or(Overrides{});
        const std::string key(instanceId);
        // The instance is removed before any copy is added, so nextSortOrder under its parent no
        // longer counts it.
        document.nodes.erase(key);

        std::unordered_map<std::string, std::string> newIds;
        // One fresh id per component node, its prefix taken from the node's type.
        for (const auto& [id, node] : component->nodes)
            if (node)
                newIds.emplace(id, makeId(typeText(*node)));

        std::unordered_set<std::string> added;
        for (const auto& [old, fresh] : newIds)
            added.insert(fresh);
        SortOrders sortOrders(document.nodes, std::move(added));
        std::string rootCopy;
        for (const auto& [id, node] : component->nodes) {
            if (!node)
                continue;
            // Overrides are keyed by the component's own node ids, so they are looked up and
            // applied before the copy gets its new id.
            const NodePatch* override = findOverride(overrides, id);
            Node copy = override ? applyPatch(*node, *override) : *node;
            copy.id = newIds.at(id);
            // The copies are plain nodes: the root copy would otherwise claim to be a source.
            if (copy.componentId == component->id && copy.type != NodeType::Instance)
                copy.componentId.reset();
            if (id == component->rootNodeId) {
                copy.parentId = instance->parentId;
                rootCopy = copy.id;
            } else {
                // A node whose parent lies outside the component's nodes is hung under the
                // instance's parent, as the root is.
                const auto parent = node->parentId ? newIds.find(*node->parentId) : newIds.end();
                copy.parentId = parent != newIds.end() ? parent->second : instance->parentId;
            }
            copy.x += dx;
            copy.y += dy;
            if (copy.x2)
                *copy.x2 += dx;
            if (copy.y2)
                *copy.y2 += dy;
            // The root copy goes next under the instance's parent; the other copies count from 0
            // under their new parents, in the component map's order.
            copy.sortOrder = sortOrders.next(copy.parentId);
            const std::string copyId = copy.id;
            document.nodes.insertOrAssign(
                copyId,
                applyStyles(makeNode(std::move(copy)), document.colorStyles, document.textStyles));
        }
        s.selectedIds = {rootCopy};
    });
}

// History is pushed before updateNodeIn, whatever the id names; the patch replaces the overrides
// with an empty set.
void DocumentStore::resetInstanceOverrides(std::string_view instanceId) {
    apply([&](DocumentState& s) {
        pushHistory(s);
        NodePatch patch;
        patch.overrides.set(Overrides{});
        updateNodeIn(s, instanceId, patch);
    });
}

} // namespace quorvia
