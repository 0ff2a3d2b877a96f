// SPDX-License-Identifier: MIT
#include "editor/model/document.h"

#include "editor/model/node_pool.h"

#include <memory>

namespace quorvia {

// Both maps are walked in step once the sizes match, so the same keys in another order count as
// different. Records are compared by content only when the pointers differ.
bool sameNodes(const OrderedMap<NodePtr>& a, const OrderedMap<NodePtr>& b) {
    if (a.size() != b.size())
        return false;
    auto other = b.begin();
    for (const auto& [id, node] : a) {
        const auto& [otherId, otherNode] = *other++;
        // Keys are compared by position, not looked up, so a reordered map is unequal.
        if (id != otherId)
            return false;
        // The same shared record, or both null, needs no deep compare; copied documents share
        // records, so this is the common case.
        if (node == otherNode)
            continue;
        // One null and one non-null record are unequal. Node's == ignores `spelling`, because
        // ReadSpelling always compares equal.
        if (!node || !otherNode || !(*node == *otherNode))
            return false;
    }
    return true;
}

// `capturedFrom` is left out on purpose, so a refreshed capture of the same nodes still compares
// equal.
bool Component::operator==(const Component& other) const {
    return id == other.id && name == other.name && rootNodeId == other.rootNodeId &&
           width == other.width && height == other.height && sameNodes(nodes, other.nodes);
}

Assets defaultAssets() {
    Assets assets;
    // Styles go in list order, which becomes their document order; insertOrAssign keys each one by
    // its id. `components` and `spelling` stay empty.
    for (const auto& style : {
             ColorStyle{"color-primary", "Primary", "#0D99FF"},
             ColorStyle{"color-surface", "Surface", "#FFFFFF"},
             ColorStyle{"color-text", "Text", "#1E1E1E"},
             ColorStyle{"color-muted", "Muted", "#8E8E8E"},
         }) {
        assets.colorStyles.insertOrAssign(style.id, style);
    }
    for (const auto& style : {
             TextStyle{"text-heading", "Heading", "Inter, sans-serif", 32, 700, 1.2, "left",
                       "#000000"},
             TextStyle{"text-body", "Body", "Inter, sans-serif", 16, 400, 1.4, "left", "#000000"},
             TextStyle{"text-caption", "Caption", "Inter, sans-serif", 12, 400, 1.3, "left",
                       "#666666"},
         }) {
        assets.textStyles.insertOrAssign(style.id, style);
    }
    return assets;
}

Node defaultFrameForPage(std::string_view pageId, std::string_view frameId) {
    Node frame;
    frame.id = frameId;
    frame.type = NodeType::Frame;
    frame.name = "Desktop";
    // The page's id as parentId makes this frame a child of that page in the node tree.
    frame.parentId = std::string(pageId);
    frame.visible = true;
    frame.locked = false;
    frame.sortOrder = 1;
    frame.x = 120;
    frame.y = 80;
    frame.rotation = 0;
    frame.opacity = 1;
    frame.width = 1440;
    frame.height = 900;
    frame.fill = "#FFFFFF";
    return frame;
}

Document defaultDocument() {
    Node page;
    page.id = "page-1";
    page.type = NodeType::Page;
    page.name = "Page 1";
    // A null parentId marks the node as a page root.
    page.parentId = std::nullopt;
    page.visible = true;
    page.locked = false;
    page.sortOrder = 0;
    page.x = 0;
    page.y = 0;
    page.rotation = 0;
    page.opacity = 1;

    Document document;
    // The page is inserted before its frame, so document order lists the page first.
    document.nodes.insertOrAssign("page-1", makeNode(std::move(page)));
    document.nodes.insertOrAssign("frame-1", makeNode(defaultFrameForPage("page-1", "frame-1")));
    document.activePageId = "page-1";
    document.camera = Camera{};
    // Only the three maps are taken; the default assets' empty spelling is dropped, and the
    // document's spelling stays empty.
    auto assets = defaultAssets();
    document.colorStyles = std::move(assets.colorStyles);
    document.textStyles = std::move(assets.textStyles);
    document.components = std::move(assets.components);
    return document;
}

} // namespace quorvia
