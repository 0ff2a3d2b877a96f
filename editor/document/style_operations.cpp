// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/document/styles.h"
#include "editor/model/model.h"
#include "editor/model/node_pool.h"

#include <string>
#include <vector>

namespace quorvia {
namespace {

// Links each node to the style through the central edit, which writes the style's values in.
void linkNodes(DocumentState& s, const std::vector<std::string>& ids, std::string_view styleId,
               FieldChange<std::string> NodePatch::*link) {
    // History is pushed once before any node changes, so every link made by this call lands in the
    // same step.
    pushHistory(s);
    // One patch serves every id. Only the field chosen through the member pointer is set; the
    // other link fields stay unchanged.
    NodePatch patch;
    (patch.*link).set(std::string(styleId));
    for (const std::string& id : ids)
        updateNodeIn(s, id, patch);
}

// The ids of the document's nodes whose link field names the style.
std::vector<std::string> linkedNodes(const OrderedMap<NodePtr>& nodes, std::string_view styleId,
                                     std::optional<std::string> Node::*link) {
    std::vector<std::string> ids;
    // The whole map is scanned in its own order. Null entries and nodes whose link is empty never
    // match.
    for (const auto& [id, node] : nodes)
        if (node && (*node.*link) == styleId)
            ids.push_back(id);
    return ids;
}

// Each linked node shows its styles again, a text linked to both taking the text style's fill.
void reapplyStyles(Document& document, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        // Each entry is replaced with what applyStyles returns for the stored node. The ids come
        // from linkedNodes, so each one is present.
        const NodePtr node = document.nodes.get(id);
        document.nodes.insertOrAssign(id,
                                      applyStyles(node, document.colorStyles, document.textStyles));
    }
}

void unlinkNodes(Document& document, std::string_view styleId,
                 std::optional<std::string> Node::*link) {
    // The matching ids are gathered before any entry is replaced. Only the link is cleared, so the
    // node keeps the values it showed, and any other link stays.
    for (const std::string& id : linkedNodes(document.nodes, styleId, link)) {
        Node unlinked = *document.nodes.get(id);
        (unlinked.*link).reset();
        document.nodes.insertOrAssign(id, makeNode(std::move(unlinked)));
    }
}

// Fields that the patch leaves empty keep their current value.
template <class T> void setIf(T& field, const std::optional<T>& change) {
    if (change)
        field = *change;
}

} // namespace

std::string DocumentStore::createColorStyle(std::string name, std::string color) {
    // The id is made outside the edit so that it can be returned to the caller.
    std::string id = makeId("color");
    apply([&](DocumentState& s) {
        pushHistory(s);
        s.document.colorStyles.insertOrAssign(id,
                                              ColorStyle{id, std::move(name), std::move(color)});
    });
    return id;
}

void DocumentStore::updateColorStyle(std::string_view styleId, const ColorStylePatch& changes) {
    apply([&](DocumentState& s) {
        pushHistory(s);
        Document& document = s.document;
        const ColorStyle* style = document.colorStyles.find(styleId);
        if (!style)
            return;
        ColorStyle updated = *style;
        setIf(updated.name, changes.name);
        setIf(updated.color, changes.color);
        document.colorStyles.insertOrAssign(std::string(styleId), std::move(updated));
        // The stored style is replaced first, so nodes linked through colorStyleId are refreshed
        // against the new values.
        reapplyStyles(document, linkedNodes(document.nodes, styleId, &Node::colorStyleId));
    });
}

void DocumentStore::deleteColorStyle(std::string_view styleId) {
    apply([&](DocumentState& s) {
        pushHistory(s);
        s.document.colorStyles.erase(styleId);
        // The style entry goes first, then every node naming it loses its link.
        unlinkNodes(s.document, styleId, &Node::colorStyleId);
    });
}

std::string DocumentStore::createTextStyle(std::string name) {
    std::string id = makeId("textstyle");
    apply([&](DocumentState& s) {
        pushHistory(s);
        // Apart from its id and name, a new text style keeps the defaults TextStyle is built with.
        TextStyle style;
        style.id = id;
        style.name = std::move(name);
        s.document.textStyles.insertOrAssign(id, std::move(style));
    });
    return id;
}

void DocumentStore::updateTextStyle(std::string_view styleId, const TextStylePatch& changes) {
    apply([&](DocumentState& s) {
        pushHistory(s);
        Document& document = s.document;
        const TextStyle* style = document.textStyles.find(styleId);
        if (!style)
            return;
        TextStyle updated = *style;
        setIf(updated.name, changes.name);
        setIf(updated.fontFamily, changes.fontFamily);
        setIf(updated.fontSize, changes.fontSize);
        setIf(updated.fontWeight, changes.fontWeight);
        setIf(updated.lineHeight, changes.lineHeight);
        setIf(updated.textAlign, changes.textAlign);
        setIf(updated.fill, changes.fill);
        document.textStyles.insertOrAssign(std::string(styleId), std::move(updated));
        // Only Text nodes linked to the style are refreshed; nodes of other types that name it
        // keep what they show.
        std::vector<std::string> texts;
        for (std::string& id : linkedNodes(document.nodes, styleId, &Node::textStyleId))
            if (document.nodes.get(id)->type == NodeType::Text)
                texts.push_back(std::move(id));
        reapplyStyles(document, texts);
    });
}

void DocumentStore::deleteTextStyle(std::string_view styleId) {
    apply([&](DocumentState& s) {
        pushHistory(s);
        s.document.textStyles.erase(styleId);
        unlinkNodes(s.document, styleId, &Node::textStyleId);
    });
}

void DocumentStore::applyColorStyleToSelected(std::string_view styleId) {
    std::vector<std::string> ids;
    for (const NodePtr& node : getSelectedNodes())
        ids.push_back(node->id);
    // With nothing selected, the method returns before apply, so no history is pushed.
    if (ids.empty())
        return;
    apply([&](DocumentState& s) { linkNodes(s, ids, styleId, &NodePatch::colorStyleId); });
}

void DocumentStore::applyTextStyleToSelected(std::string_view styleId) {
    std::vector<std::string> ids;
    // Only selected texts are linked; when none are selected, nothing is changed.
    for (const NodePtr& node : getSelectedNodes())
        if (node->type == NodeType::Text)
            ids.push_back(node->id);
    if (ids.empty())
        return;
    apply([&](DocumentState& s) { linkNodes(s, ids, styleId, &NodePatch::textStyleId); });
}

} // namespace quorvia
