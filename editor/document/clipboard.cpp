// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/geometry/shape_geometry.h"
#include "editor/geometry/transform_math.h"
#include "editor/model/bounds.h"
#include "editor/model/model.h"
#include "editor/model/node_json.h"
#include "editor/model/node_pool.h"

#include <algorithm>
#include <cmath>
#include <simdjson.h>

namespace quorvia {
namespace {

// Each duplicate is moved this far along both x and y, so it does not sit exactly over what it was
// copied from.
constexpr double PasteOffset = 16;

// Unknown nodes take the type name kept from when they were read, so their copies' ids still
// follow that type.
std::string idPrefixOf(const Node& node) {
    return node.type == NodeType::Unknown ? node.unknownTypeName
                                          : std::string(nodeTypeName(node.type));
}

// Prefers the active page; otherwise the first page in the map's order; null when the document
// holds no page at all.
NodePtr rootPageOf(const DocumentState& state) {
    const auto& nodes = state.document.nodes;
    if (const NodePtr* active = nodes.find(state.document.activePageId);
        active && *active && (*active)->type == NodeType::Page)
        return *active;
    for (const auto& [id, node] : nodes) {
        if (node && node->type == NodeType::Page)
            return node;
    }
    return nullptr;
}

// Whether a copy can stay below the node its parentId names: only pages, frames and groups
// hold children; below anything else it would be neither drawn nor listed.
bool isParentHere(const OrderedMap<NodePtr>& nodes, const std::optional<std::string>& parentId) {
    // No parentId, or an id that names no node here, counts as not here, so top-level and orphaned
    // copies land on the root page.
    const NodePtr parent = parentId ? nodes.get(*parentId) : nullptr;
    return parent && (parent->type == NodeType::Page || parent->type == NodeType::Frame ||
                      parent->type == NodeType::Group);
}

// Adds the copies and selects them. A copy whose parent is not a page, frame or group of this
// document goes onto the root page, in front of what is there.
void addCopies(DocumentState& state, const std::vector<NodePtr>& copies) {
    // With no page found, every copy is inserted as it is, keeping its own parentId.
    const NodePtr page = rootPageOf(state);
    auto& nodes = state.document.nodes;
    // The selection becomes exactly the copies, in the order given.
    state.selectedIds.clear();
    for (const NodePtr& copy : copies) {
        NodePtr placed = copy;
        // Each copy is inserted before the next one is looked at, so nextSortOrder already sees
        // the earlier copies when it places a later one.
        if (page && !isParentHere(nodes, copy->parentId)) {
            auto moved = makeEditableNode(*copy);
            moved->parentId = page->id;
            moved->sortOrder = nextSortOrder(nodes, page->id);
            placed = std::move(moved);
        }
        // The id is taken out before `placed` is moved into the map.
        std::string id = placed->id;
        state.selectedIds.push_back(id);
        nodes.insertOrAssign(std::move(id), std::move(placed));
    }
}

// A missing x2 or y2 counts as 0, so only values that are present are checked.
bool hasFinitePosition(const Node& node) {
    return std::isfinite(node.x) && std::isfinite(node.y) && std::isfinite(node.x2.value_or(0)) &&
           std::isfinite(node.y2.value_or(0));
}

} // namespace

// Null entries are skipped; each copy gets a fresh id, its name with " copy" appended, and is
// shifted by PasteOffset.
std::vector<NodePtr> duplicateNodes(const std::vector<NodePtr>& nodes) {
    std::vector<NodePtr> copies;
    copies.reserve(nodes.size());
    for (const NodePtr& node : nodes) {
        if (!node)
            continue;
        auto copy = makeEditableNode(*node);
        copy->id = makeId(idPrefixOf(*node));
        copy->name = node->name + " copy";
        moveNode(*copy, PasteOffset, PasteOffset);
        copies.push_back(std::move(copy));
    }
    return copies;
}

// The prefix followed by compact JSON holding version 1 and the nodes array; every entry is
// dereferenced, so none may be null.
std::string clipboardText(const std::vector<NodePtr>& nodes) {
    return std::string(ClipboardPrefix) + toJsonText(JsonLayout::Compact, [&](auto& writer) {
               writer.StartObject();
               writer.Key("version");
               writeNumber(writer, 1);
               writer.Key("nodes");
               writer.StartArray();
               for (const NodePtr& node : nodes)
                   writeNode(writer, *node);
               writer.EndArray();
               writer.EndObject();
           });
}

// Text without the prefix, text that is not a JSON object, or a missing or non-array "nodes" gives
// an empty list; entries readNode rejects are dropped.
std::vector<NodePtr> parseClipboardText(std::string_view text) {
    if (!text.starts_with(ClipboardPrefix))
        return {};
    text.remove_prefix(ClipboardPrefix.size());
    simdjson::dom::parser parser;
    simdjson::dom::object root;
    if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS)
        return {};
    // A repeated key takes its last value, as everywhere else in what is read.
    simdjson::dom::array list;
    bool found = false;
    // Each "nodes" key overwrites `found`, so if the last one is not an array the result is empty
    // even when an earlier one was.
    for (const auto member : root) {
        if (member.key == "nodes")
            found = member.value.get(list) == simdjson::SUCCESS;
    }
    if (!found)
        return {};
    std::vector<NodePtr> nodes;
    for (const auto entry : list) {
        if (auto node = readNode(entry))
            nodes.push_back(makeNode(std::move(*node)));
    }
    return nodes;
}

NodePtr DocumentStore::getRootPage() const {
    return rootPageOf(state());
}

// Ids of missing nodes and of pages are skipped; the order follows selectedIds.
std::vector<NodePtr> DocumentStore::getSelectedNodes() const {
    std::vector<NodePtr> selected;
    for (const auto& id : state().selectedIds) {
        const NodePtr* node = state().document.nodes.find(id);
        if (node && *node && (*node)->type != NodeType::Page)
            selected.push_back(*node);
    }
    return selected;
}

std::optional<std::string> DocumentStore::copySelected() {
    auto copied = getSelectedNodes();
    // The clipboard is overwritten even when nothing is selected, so copying with an empty
    // selection clears it; text comes back only when something was copied.
    apply([&](DocumentState& s) { s.clipboard = copied; });
    if (copied.empty())
        return std::nullopt;
    return clipboardText(copied);
}

void DocumentStore::duplicateSelected() {
    // Pages never count as selected here, so a selection of only pages does nothing and pushes no
    // history.
    const auto selected = getSelectedNodes();
    if (selected.empty())
        return;
    apply([&](DocumentState& s) {
        pushHistory(s);
        addCopies(s, duplicateNodes(selected));
    });
}

void DocumentStore::pasteClipboard() {
    if (state().clipboard.empty())
        return;
    // The copies are made from the clipboard as stored, which pasting never changes, so repeated
    // pastes each land at the same PasteOffset from the copied nodes.
    apply([](DocumentState& s) {
        pushHistory(s);
        addCopies(s, duplicateNodes(s.clipboard));
    });
}

// Returns false and changes nothing when no non-null, non-page node is left to paste.
bool DocumentStore::pasteExternalNodes(const std::vector<NodePtr>& nodes,
                                       std::optional<Point> position) {
    // Pages are roots of the document, never pasted into one.
    std::vector<NodePtr> pastable;
    for (const NodePtr& node : nodes) {
        if (node && node->type != NodeType::Page)
            pastable.push_back(node);
    }
    auto copies = duplicateNodes(pastable);
    if (copies.empty())
        return false;
    // Centres the copies' united bounds on the position: bounds x 0, width 100 and position x 200
    // give dx 150; copies without finite bounds still move by the same amount.
    if (position) {
        std::optional<Bounds> united;
        for (const NodePtr& copy : copies) {
            if (const auto box = getNodeBounds(*copy); box && isFiniteBounds(*box))
                uniteBounds(united, *box);
        }
        // When no copy has finite bounds the position is ignored.
        if (united) {
            const double dx = position->x - (united->x + united->width / 2);
            const double dy = position->y - (united->y + united->height / 2);
            // Copies far apart can overflow on the way: then they stay where they are rather
            // than store an infinite position.
            std::vector<NodePtr> shifted;
            for (const NodePtr& copy : copies) {
                auto moved = makeEditableNode(*copy);
                moveNode(*moved, dx, dy);
                if (!hasFinitePosition(*moved))
                    break;
                shifted.push_back(std::move(moved));
            }
            // A single non-finite copy ends the loop early, so the shift is applied to all copies
            // or to none.
            if (shifted.size() == copies.size())
                copies = std::move(shifted);
        }
    }
    apply([&](DocumentState& s) {
        pushHistory(s);
        addCopies(s, copies);
    });
    return true;
}

} // namespace quorvia
