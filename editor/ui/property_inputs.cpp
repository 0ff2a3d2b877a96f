// SPDX-License-Identifier: MIT
#include "editor/ui/property_inputs.h"

#include "editor/document/document_store.h"
#include "editor/model/node_pool.h"

namespace quorvia::ui {
namespace {

// Returns null when the id is unknown, when its record is null, or when it names a page.
NodePtr existingNode(const Document& document, const std::string& id) {
    const NodePtr* node = document.nodes.find(id);
    if (!node || !*node || (*node)->type == NodeType::Page)
        return nullptr;
    return *node;
}

} // namespace

// selectionCount counts every selected id, including ids that no longer exist, so focused can be
// null while the count is non-zero.
PropertyInputs derivePropertyInputs(const DocumentState& state) {
    const Document& document = state.document;
    PropertyInputs inputs;
    inputs.selectionCount = state.selectedIds.size();
    if (state.selectedIds.empty())
        return inputs;
    inputs.focused = existingNode(document, state.selectedIds.front());

    // A single selection leaves selected empty and allHaveFill false.
    if (inputs.selectionCount > 1) {
        inputs.selected.reserve(state.selectedIds.size());
        bool allHaveFill = true;
        for (const std::string& id : state.selectedIds) {
            if (NodePtr node = existingNode(document, id)) {
                allHaveFill = allHaveFill && node->fill.has_value();
                inputs.selected.push_back(std::move(node));
            }
        }
        // When none of the selected ids exist, selected is empty and allHaveFill ends false.
        inputs.allHaveFill = allHaveFill && !inputs.selected.empty();
    }

    const NodePtr& focused = inputs.focused;
    if (focused && focused->type == NodeType::Instance && focused->componentId) {
        if (const Component* component = document.components.find(*focused->componentId)) {
            inputs.componentName = component->name;
            if (const NodePtr* root = component->nodes.find(component->rootNodeId); root && *root) {
                const NodePatch* override =
                    focused->overrides ? findOverride(*focused->overrides, component->rootNodeId)
                                       : nullptr;
                // With an override for the root, a new node is built from the patched copy;
                // without one, the component's own root record is shared.
                inputs.mergedRoot = override ? makeNode(applyPatch(**root, *override)) : *root;
            }
        }
    }
    if (focused) {
        // An instance is drawn in its merged root's colours: its own colour fields are only
        // echoes of the overrides, and stay behind when the overrides are reset.
        const auto source = [&](auto field) -> NodePtr {
            if (inputs.mergedRoot && ((*inputs.mergedRoot).*field).has_value())
                return inputs.mergedRoot;
            if (((*focused).*field).has_value())
                return focused;
            return nullptr;
        };
        inputs.fillSource = source(&Node::fill);
        inputs.strokeSource = source(&Node::stroke);
    }
    return inputs;
}

} // namespace quorvia::ui
