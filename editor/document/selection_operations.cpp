// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/document/paint_order.h"
#include "editor/model/bounds.h"
#include "editor/model/children_index.h"
#include "editor/model/model.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>

namespace quorvia {
namespace {

bool isContainer(const Node& node) {
    return node.type == NodeType::Frame || node.type == NodeType::Group;
}

// Detects a parent cycle during a walk up: a short chain is searched directly, a long one
// through a set, so that a deep tree stays linear.
class AncestorGuard {
public:
    explicit AncestorGuard(std::string_view start) : start_(start) {}

    // False when `id` was met before on this walk.
    bool enter(std::string_view id, const std::vector<std::string_view>& chain) {
        if (id == start_)
            return false;
        if (chain.size() < kDirectSearch)
            return std::ranges::find(chain, id) == chain.end();
        if (seen_.empty())
            seen_.insert(chain.begin(), chain.end());
        return seen_.insert(id).second;
    }

private:
    static constexpr std::size_t kDirectSearch = 32;
    std::string_view start_;
    std::unordered_set<std::string_view> seen_;
};

// A rubber band dragged up or left has a negative size; the same area with a positive one.
Bounds positive(Bounds box) {
    if (box.width < 0) {
        box.x += box.width;
        box.width = -box.width;
    }
    if (box.height < 0) {
        box.y += box.height;
        box.height = -box.height;
    }
    return box;
}

// Touching edges do not count as overlap.
bool overlapsStrictly(const Bounds& box, const Bounds& area) {
    return box.x < area.x + area.width && box.x + box.width > area.x &&
           box.y < area.y + area.height && box.y + box.height > area.y;
}

// The selection normalised; resolved[i] is the node of ids[i] (null when missing), so a caller
// that already holds the nodes does not look them up again.
std::vector<std::string> normalizeResolved(const OrderedMap<NodePtr>& nodes,
                                           std::vector<std::string> ids,
                                           const std::vector<const Node*>& resolved) {
    // Only selected frames and groups can be dropped.
    std::unordered_set<std::string_view> containers;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (resolved[i] && isContainer(*resolved[i]))
            containers.insert(ids[i]);
    }
    if (containers.empty())
        return ids;

    // Walk up from every selected id and mark the selected containers met on the way. A node
    // whose chain was walked to the top without meeting a cycle has had all its ancestors
    // marked already, so later walks stop there; inside a cycle each walk goes round once.
    std::unordered_set<std::string_view> marked;
    std::unordered_set<std::string_view> clean;
    std::vector<std::string_view> chain;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string& selected = ids[i];
        chain.clear();
        AncestorGuard guard(selected);
        bool cyclic = false;
        const Node* current = resolved[i];
        while (current && current->parentId) {
            const std::string_view parent = *current->parentId;
            if (clean.contains(parent))
                break;
            if (!guard.enter(parent, chain)) {
                cyclic = true;
                break;
            }
            chain.push_back(parent);
            const NodePtr* next = nodes.find(parent);
            current = next ? next->get() : nullptr;
        }
        for (const std::string_view ancestor : chain) {
            // An id is never its own "other" descendant, also when a cycle leads back to it.
            if (ancestor != selected && containers.contains(ancestor))
                marked.insert(ancestor);
            if (!cyclic)
                clean.insert(ancestor);
        }
    }
    if (marked.empty())
        return ids;
    std::erase_if(ids, [&](const std::string& id) { return marked.contains(id); });
    return ids;
}

std::vector<const Node*> resolve(const OrderedMap<NodePtr>& nodes,
                                 const std::vector<std::string>& ids) {
    std::vector<const Node*> resolved;
    resolved.reserve(ids.size());
    for (const std::string& id : ids) {
        const NodePtr* node = nodes.find(id);
        resolved.push_back(node ? node->get() : nullptr);
    }
    return resolved;
}

} // namespace

std::vector<std::string> normalizeSelection(const OrderedMap<NodePtr>& nodes,
                                            std::vector<std::string> ids) {
    const auto resolved = resolve(nodes, ids);
    return normalizeResolved(nodes, std::move(ids), resolved);
}

NodePtr DocumentStore::getSelectedNode() const {
    const auto& ids = state().selectedIds;
    if (ids.empty())
        return nullptr;
    const NodePtr node = state().document.nodes.get(ids.front());
    return node && node->type != NodeType::Page ? node : nullptr;
}

std::vector<NodePtr> DocumentStore::getChildren(std::string_view parentId) const {
    return childrenInOrder(state().document.nodes, parentId);
}

std::vector<NodePtr> DocumentStore::getDrawableNodes() const {
    return paintOrder(state().document, state().document.activePageId);
}

std::vector<NodePtr> DocumentStore::exportSelectedNodes() const {
    if (state().selectedIds.empty())
        return getDrawableNodes();
    auto selected = getSelectedNodes();
    // An instance draws its component's nodes, which only the paint order expands.
    const bool hasInstance = std::ranges::any_of(
        selected, [](const NodePtr& node) { return node->type == NodeType::Instance; });
    return hasInstance ? getDrawableNodes() : selected;
}

std::vector<std::string> withoutRepeatedIds(std::vector<std::string> ids) {
    std::unordered_set<std::string> seen;
    std::erase_if(ids, [&](const std::string& id) { return !seen.insert(id).second; });
    return ids;
}

void DocumentStore::setSelectedIds(std::vector<std::string> ids) {
    apply([&](DocumentState& s) { s.selectedIds = withoutRepeatedIds(std::move(ids)); });
}

void DocumentStore::clearSelection() {
    apply([](DocumentState& s) { s.selectedIds.clear(); });
}

void DocumentStore::selectNode(std::string_view id, bool additive) {
    const NodePtr node = state().document.nodes.get(id);
    const bool selectable = node && node->type != NodeType::Page && !node->locked;
    if (!selectable && additive)
        return;
    apply([&](DocumentState& s) {
        auto ids = s.selectedIds;
        if (!selectable) {
            ids.clear();
        } else if (!additive) {
            ids = {std::string(id)};
        } else if (const auto found = std::ranges::find(ids, id); found != ids.end()) {
            ids.erase(found);
        } else {
            ids.emplace_back(id);
        }
        s.selectedIds = normalizeSelection(s.document.nodes, std::move(ids));
    });
}

void DocumentStore::selectNodesInRect(Bounds rectangle, bool additive) {
    const Bounds area = positive(rectangle);
    const ChildrenIndex tree(state().document.nodes);
    const std::uint32_t page = tree.pageOrFirst(state().document.activePageId);

    // Candidates are exactly what a walk of visible children reaches from the page; hidden
    // nodes hide their subtrees and nodes caught in a parent cycle are never reached.
    std::vector<std::uint32_t> hitIndices;
    std::vector<std::uint32_t> parentOf(tree.size(), ChildrenIndex::npos);
    tree.walk(page, [&](std::uint32_t index, std::uint32_t parent) {
        parentOf[index] = parent;
        const auto box = getNodeBounds(*tree.node(index));
        if (box && overlapsStrictly(*box, area))
            hitIndices.push_back(index);
        return true;
    });
    // Node numbers follow document order.
    std::ranges::sort(hitIndices);

    // A hit frame or group with a hit below it gives way to what it holds. Each ancestor is
    // climbed through once: whatever lies above it has been seen by then.
    std::vector<bool> isHit(tree.size(), false);
    for (const std::uint32_t index : hitIndices)
        isHit[index] = true;
    std::vector<bool> dropped(tree.size(), false);
    std::vector<bool> climbed(tree.size(), false);
    for (const std::uint32_t index : hitIndices) {
        for (std::uint32_t up = parentOf[index]; up != page && up != ChildrenIndex::npos;
             up = parentOf[up]) {
            if (isHit[up] && isContainer(*tree.node(up)))
                dropped[up] = true;
            if (climbed[up])
                break;
            climbed[up] = true;
        }
    }

    std::vector<std::string> hits;
    std::vector<const Node*> hitNodes;
    hits.reserve(hitIndices.size());
    hitNodes.reserve(hitIndices.size());
    for (const std::uint32_t index : hitIndices) {
        if (dropped[index])
            continue;
        hits.push_back(tree.key(index));
        hitNodes.push_back(tree.node(index).get());
    }
    if (!additive) {
        apply([&](DocumentState& s) { s.selectedIds = std::move(hits); });
        return;
    }
    apply([&](DocumentState& s) {
        std::vector<std::string> ids = s.selectedIds;
        std::vector<const Node*> resolved = resolve(s.document.nodes, ids);
        const std::unordered_set<std::string> present(ids.begin(), ids.end());
        for (std::size_t i = 0; i < hits.size(); ++i) {
            if (present.contains(hits[i]))
                continue;
            ids.push_back(std::move(hits[i]));
            resolved.push_back(hitNodes[i]);
        }
        s.selectedIds = normalizeResolved(s.document.nodes, std::move(ids), resolved);
    });
}

void DocumentStore::setDraft(std::optional<DraftShape> draft) {
    apply([&](DocumentState& s) { s.draft = std::move(draft); });
}

void DocumentStore::setMarquee(std::optional<Bounds> marquee) {
    apply([&](DocumentState& s) { s.marquee = marquee; });
}

} // namespace quorvia
