// SPDX-License-Identifier: MIT
#include "editor/document/paint_order.h"

#include "editor/document/components.h"
#include "editor/document/styles.h"
#include "editor/geometry/lines.h"
#include "editor/model/children_index.h"

#include <memory>
#include <unordered_map>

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

// What the page's instances draw: each component's tree is walked once for all its instances.
class InstanceDrawing {
public:
    explicit InstanceDrawing(const Document& document) : document_(document) {}

    // The instance's component's nodes, moved to the instance and with its overrides; nothing
    // when its component is missing.
    void append(const Node& instance, std::vector<NodePtr>& out) {
        if (!instance.componentId)
            return;
        const Component* component = document_.components.find(*instance.componentId);
        if (!component)
            return;
        auto& expansion = expansions_[component];
        if (!expansion)
            expansion = std::make_unique<const ComponentExpansion>(*component);
        std::vector<NodePtr> drawn =
            expansion->expand(instance, document_.colorStyles, document_.textStyles);
        if (!anchorsInside(*component, drawn)) {
            for (NodePtr& node : drawn)
                out.push_back(withEndsResolved(document_, std::move(node)));
            return;
        }
        // A line of the component attached to a node of the component stays attached to this
        // instance's copy of it, not to the source. Ends are looked up by id only, so the
        // copies and the outside nodes lines attach to are all the lookup needs.
        OrderedMap<NodePtr> here;
        for (const NodePtr& node : drawn)
            here.insertOrAssign(node->id, node);
        for (const NodePtr& node : drawn) {
            if (node->type != NodeType::Line)
                continue;
            for (const auto& anchor : {node->startAnchor, node->endAnchor})
                if (anchor && !here.contains(*anchor))
                    if (NodePtr target = document_.nodes.get(*anchor))
                        here.insertOrAssign(*anchor, std::move(target));
        }
        for (NodePtr& node : drawn)
            out.push_back(node->type == NodeType::Line ? withResolvedEnds(node, here)
                                                       : std::move(node));
    }

private:
    static bool anchorsInside(const Component& component, const std::vector<NodePtr>& drawn) {
        const auto inside = [&](const std::optional<std::string>& anchor) {
            return anchor && component.nodes.contains(*anchor);
        };
        for (const NodePtr& node : drawn)
            if (node->type == NodeType::Line &&
                (inside(node->startAnchor) || inside(node->endAnchor)))
                return true;
        return false;
    }

    const Document& document_;
    std::unordered_map<const Component*, std::unique_ptr<const ComponentExpansion>> expansions_;
};

// The walk behind both: the paint order alone, or with `forTools` the whole scene. The tools'
// lists take every visible node, so then the walk goes below every node, and a node is drawn
// only while every node above it, up to the page, draws its children.
PageScene walkPage(const Document& document, std::string_view pageId, bool forTools) {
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
    InstanceDrawing instances(document);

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
            instances.append(*node, scene.paintOrder);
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
    return scene;
}

} // namespace

std::vector<NodePtr> paintOrder(const Document& document, std::string_view pageId) {
    return std::move(walkPage(document, pageId, false).paintOrder);
}

PageScene buildPageScene(const Document& document, std::string_view pageId) {
    return walkPage(document, pageId, true);
}

} // namespace quorvia
