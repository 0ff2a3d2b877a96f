// SPDX-License-Identifier: MIT
#include "editor/document/paint_order.h"

#include "editor/document/styles.h"
#include "editor/geometry/lines.h"
#include "editor/model/children_index.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvia {
namespace {

// Only frames and groups draw what they hold.
bool drawsChildren(const Node& node) {
    return node.type == NodeType::Frame || node.type == NodeType::Group;
}

// Line ends follow the nodes they are attached to, wherever a line is drawn.
NodePtr withEndsResolved(const Document& document, NodePtr node) {
    if (node && node->type == NodeType::Line)
        return withResolvedEnds(node, document.nodes);
    return node;
}

// The walk behind both: the paint order alone, or with `forTools` the whole scene. The tools'
// lists take every visible node, so then the walk goes below every node, and a node is drawn
// only while every node above it, up to the page, draws its children.
PageScene walkPage(const Document& document, std::string_view pageId, bool forTools,
                   InstanceCopies* copies = nullptr) {
    const ChildrenIndex tree(document.nodes);
    PageScene scene;
    if (forTools)
        scene.nodes = document.nodes;
    const std::uint32_t page = tree.pageOrFirst(pageId);
    if (page == ChildrenIndex::npos)
        return scene;

    // Every pick entry shares one owner, a copy of the map (cheap: its parts are shared), rather
    // than each its record's own count: taking 100,000 references then touches one count, not a
    // cache line in each record, and so does dropping them.
    std::shared_ptr<const OrderedMap<NodePtr>> owner;
    if (forTools) {
        owner = std::make_shared<const OrderedMap<NodePtr>>(document.nodes);
        scene.pickList.reserve(tree.size());
        scene.anchorCandidates.reserve(tree.size());
        scene.paintSource.reserve(tree.size());
    }
    scene.paintOrder.reserve(tree.size());
    std::vector<bool> drawsBelow(tree.size(), false);
    drawsBelow[page] = true;
    InstanceDrawing instances(document, copies);

    tree.walk(page, [&](std::uint32_t index, std::uint32_t parent) {
        const NodePtr& node = tree.node(index);
        const auto source = static_cast<std::uint32_t>(scene.pickList.size());
        if (forTools) {
            scene.pickList.emplace_back(owner, node.get());
            if (node->type != NodeType::Line && node->type != NodeType::Text)
                scene.anchorCandidates.push_back(scene.pickList.back());
        }
        if (!drawsBelow[parent]) {
            if (forTools && node->type == NodeType::Line)
                scene.pickList.back() = withEndsResolved(document, node);
            return forTools;
        }
        if (node->type == NodeType::Instance) {
            const std::size_t first = scene.paintOrder.size();
            instances.append(node, scene.paintOrder, scene.instanceRuns);
            if (forTools)
                scene.paintSource.insert(scene.paintSource.end(), scene.paintOrder.size() - first,
                                         source);
            return forTools;
        }
        NodePtr drawn = withEndsResolved(
            document, applyStyles(node, document.colorStyles, document.textStyles));
        if (forTools) {
            if (drawn->type == NodeType::Line) {
                scene.pickList.back() = drawn;
                scene.drawnLines.insert_or_assign(drawn->id, scene.paintOrder.size());
            }
            scene.paintSource.push_back(source);
        }
        scene.paintOrder.push_back(std::move(drawn));
        drawsBelow[index] = drawsChildren(*node);
        return forTools || drawsBelow[index];
    });
    instances.finish();
    return scene;
}

} // namespace

std::vector<NodePtr> paintOrder(const Document& document, std::string_view pageId) {
    return std::move(walkPage(document, pageId, false).paintOrder);
}

PageScene buildPageScene(const Document& document, std::string_view pageId, InstanceCopies* reuse) {
    return walkPage(document, pageId, true, reuse);
}

} // namespace quorvia
