// SPDX-License-Identifier: MIT
// The central edit. Everything that keeps derived values in force after a change happens here:
// a vector's path follows its box, an instance remembers its own colours, linked styles win
// over direct edits, and the component a node belongs to is captured again.
#include "editor/document/components.h"
#include "editor/document/document_store.h"
#include "editor/document/styles.h"
#include "editor/geometry/vector_path.h"
#include "editor/model/node_pool.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace quorvia {
namespace {

// The value a size field has after the change: the new one, the old one when left alone, none
// when removed.
std::optional<double> sizeAfter(const FieldChange<double>& change, std::optional<double> old) {
    if (change.isSet())
        return change.value;
    if (change.isRemove())
        return std::nullopt;
    return old;
}

// A vector given a new width or height (and no new path) is resized about its centre: the path
// is scaled to the new box and the box keeps its centre, whatever x, y the change carried.
void resizeVectorAboutCentre(const Node& old, const NodePatch& changes, Node& updated) {
    if (old.type != NodeType::Vector)
        return;
    if (changes.width.isLeave() && changes.height.isLeave())
        return;
    if (!changes.pathPoints.isLeave() || !changes.starPoints.isLeave())
        return;
    const std::optional<double> width = sizeAfter(changes.width, old.width);
    const std::optional<double> height = sizeAfter(changes.height, old.height);
    if (!width || !height || !std::isfinite(*width) || !std::isfinite(*height))
        return;
    const double oldWidth = old.width.value_or(0);
    const double oldHeight = old.height.value_or(0);
    // An infinite old box has no centre to keep.
    if (!(oldWidth > 0) || !(oldHeight > 0) || !std::isfinite(oldWidth) ||
        !std::isfinite(oldHeight))
        return;
    if (*width == oldWidth && *height == oldHeight)
        return;

    const Point centre{old.x + oldWidth / 2, old.y + oldHeight / 2};
    updated.x = centre.x - *width / 2;
    updated.y = centre.y - *height / 2;
    if (updated.pathPoints) {
        const auto scaled = scaleVectorPoints(*updated.pathPoints, {oldWidth / 2, oldHeight / 2},
                                              *width / oldWidth, *height / oldHeight);
        updated.pathPoints = translateVectorPoints(scaled, old.x - updated.x, old.y - updated.y);
    }
}

// Colours set on an instance recolour the component's root in this instance only, so they are
// kept as an override of that root as well.
void recordInstanceColours(const Document& document, const NodePatch& changes, Node& updated) {
    if (updated.type != NodeType::Instance || !updated.componentId)
        return;
    const Component* component = document.components.find(*updated.componentId);
    if (!component)
        return;
    NodePatch colours;
    if (changes.fill.isSet())
        colours.fill = changes.fill;
    if (changes.stroke.isSet())
        colours.stroke = changes.stroke;
    colours.fillGradient = changes.fillGradient;
    if (colours.empty())
        return;

    Overrides overrides = updated.overrides.value_or(Overrides{});
    bool merged = false;
    for (auto& entry : overrides) {
        if (entry.nodeId == component->rootNodeId) {
            entry.patch = mergePatch(entry.patch, colours);
            merged = true;
            break;
        }
    }
    if (!merged)
        overrides.push_back({component->rootNodeId, std::move(colours)});
    updated.overrides = std::move(overrides);
}

// The id of the component the node belongs to: the first componentId met walking up from the
// node itself through its parents.
std::optional<std::string> owningComponent(const OrderedMap<NodePtr>& nodes, std::string_view id) {
    std::unordered_set<std::string> seen;
    std::optional<std::string> next{std::string(id)};
    while (next && seen.insert(*next).second) {
        const NodePtr* node = nodes.find(*next);
        if (!node || !*node)
            break;
        if ((*node)->componentId)
            return (*node)->componentId;
        next = (*node)->parentId;
    }
    return std::nullopt;
}

} // namespace

void updateNodeIn(DocumentState& state, std::string_view id, const NodePatch& changes) {
    // The id may point into a record this change replaces.
    const std::string key(id);
    Document& document = state.document;
    const NodePtr* current = document.nodes.find(key);
    if (!current || !*current)
        return;
    const NodePtr old = *current;

    Node updated = applyPatch(*old, changes);
    resizeVectorAboutCentre(*old, changes, updated);
    recordInstanceColours(document, changes, updated);
    NodePtr record =
        applyStyles(makeNode(std::move(updated)), document.colorStyles, document.textStyles);

    document.nodes.insertOrAssign(key, std::move(record));
    if (const auto componentId = owningComponent(document.nodes, key))
        document.components = refreshComponent(*componentId, document.nodes, document.components);
}

void DocumentStore::updateNode(std::string_view id, const NodePatch& changes) {
    if (!state().document.nodes.contains(id))
        return;
    apply([&](DocumentState& s) { updateNodeIn(s, id, changes); });
}

void DocumentStore::updateNodeWithHistory(std::string_view id, const NodePatch& changes) {
    apply([&](DocumentState& s) {
        pushHistory(s);
        updateNodeIn(s, id, changes);
    });
}

} // namespace quorvia
