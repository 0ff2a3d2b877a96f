// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"

#include <string>
#include <vector>

namespace quorvia {
namespace {

// Links each node to the style through the central edit, which writes the style's values in.
void linkNodes(DocumentState& s, const std::vector<std::string>& ids, std::string_view styleId,
               FieldChange<std::string> NodePatch::*link) {
    pushHistory(s);
    NodePatch patch;
    (patch.*link).set(std::string(styleId));
    for (const std::string& id : ids)
        updateNodeIn(s, id, patch);
}

} // namespace

void DocumentStore::applyColorStyleToSelected(std::string_view styleId) {
    std::vector<std::string> ids;
    for (const NodePtr& node : getSelectedNodes())
        ids.push_back(node->id);
    if (ids.empty())
        return;
    apply([&](DocumentState& s) { linkNodes(s, ids, styleId, &NodePatch::colorStyleId); });
}

void DocumentStore::applyTextStyleToSelected(std::string_view styleId) {
    std::vector<std::string> ids;
    for (const NodePtr& node : getSelectedNodes())
        if (node->type == NodeType::Text)
            ids.push_back(node->id);
    if (ids.empty())
        return;
    apply([&](DocumentState& s) { linkNodes(s, ids, styleId, &NodePatch::textStyleId); });
}

} // namespace quorvia
