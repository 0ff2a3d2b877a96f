// SPDX-License-Identifier: MIT
#include "editor/document/paint_order.h"

#include "editor/document/components.h"
#include "editor/document/styles.h"
#include "editor/geometry/lines.h"
#include "editor/model/children_index.h"

namespace quorvia {

std::vector<NodePtr> paintOrder(const Document& document, std::string_view pageId) {
    const ChildrenIndex tree(document.nodes);
    std::vector<NodePtr> out;
    tree.walk(tree.pageOrFirst(pageId), [&](std::uint32_t index) {
        const NodePtr& node = tree.node(index);
        if (node->type == NodeType::Instance) {
            appendInstanceForPaint(document, *node, out);
            return false;
        }
        out.push_back(applyStylesForPaint(document, node));
        // Only frames and groups draw what they hold.
        return node->type == NodeType::Frame || node->type == NodeType::Group;
    });
    resolveLineEndsForPaint(document, out);
    return out;
}

void appendInstanceForPaint(const Document& document, const Node& instance,
                            std::vector<NodePtr>& out) {
    if (!instance.componentId)
        return;
    const Component* component = document.components.find(*instance.componentId);
    if (!component)
        return;
    const auto expanded =
        expandInstance(*component, instance, document.colorStyles, document.textStyles);
    out.insert(out.end(), expanded.begin(), expanded.end());
}

NodePtr applyStylesForPaint(const Document& document, NodePtr node) {
    return applyStyles(node, document.colorStyles, document.textStyles);
}

void resolveLineEndsForPaint(const Document& document, std::vector<NodePtr>& nodes) {
    for (NodePtr& node : nodes) {
        if (node && node->type == NodeType::Line)
            node = withResolvedEnds(node, document.nodes);
    }
}

} // namespace quorvia
