// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/model/children_index.h"
#include "editor/model/model.h"
#include "editor/model/node_pool.h"

#include <algorithm>

namespace quorvia {
namespace {

// Selection, draft and marquee belong to the page being edited. They are dropped whenever the
// active page changes or a page is added or deleted.
void clearEditing(DocumentState& state) {
    state.selectedIds.clear();
    state.draft.reset();
    state.marquee.reset();
}

std::vector<NodePtr> pagesIn(const OrderedMap<NodePtr>& nodes) {
    std::vector<NodePtr> pages;
    for (const auto& [id, node] : nodes) {
        if (node && node->type == NodeType::Page)
            pages.push_back(node);
    }
    // The pages come back in sortSiblings order, and deletePage takes front() as the new active
    // page.
    sortSiblings(pages);
    return pages;
}

// The page and every node below it, whatever their visibility; a parent cycle ends the search.
// Another page that names this one as parent is not part of it: pages are roots, and taking it
// along could leave the document without a page.
std::vector<std::string> subtreeOf(const OrderedMap<NodePtr>& nodes, std::string_view rootId) {
    const ChildrenIndex tree(nodes, ChildrenIndex::Scope::Stored);
    const std::uint32_t root = tree.parentNamed(rootId);
    std::vector<std::string> collected{std::string(rootId)};
    tree.walk(root, [&](std::uint32_t index) {
        // Returning false keeps the walk from going below that node. Skipping the root again ends
        // a cycle back to it, and skipping a page leaves that page and its children in place.
        if (index == root || tree.node(index)->type == NodeType::Page)
            return false;
        collected.push_back(tree.key(index));
        return true;
    });
    return collected;
}

// A page left naming the deleted page as parent becomes the root it should have been.
void freePagesBelow(OrderedMap<NodePtr>& nodes, std::string_view deletedId) {
    // This runs after the subtree is erased, so only pages that survived are visited.
    for (const NodePtr& page : pagesIn(nodes)) {
        if (page->parentId != deletedId)
            continue;
        auto root = makeEditableNode(*page);
        root->parentId.reset();
        nodes.insertOrAssign(page->id, std::move(root));
    }
}

} // namespace

std::vector<NodePtr> DocumentStore::getPages() const {
    return pagesIn(state().document.nodes);
}

void DocumentStore::setActivePage(std::string_view pageId) {
    // Ids that are missing or are not pages are ignored. No history step is recorded for switching
    // pages.
    const NodePtr* page = state().document.nodes.find(pageId);
    if (!page || !*page || (*page)->type != NodeType::Page)
        return;
    if (state().document.activePageId == pageId)
        return;
    apply([&](DocumentState& s) {
        s.document.activePageId = std::string(pageId);
        clearEditing(s);
    });
}

std::string DocumentStore::addPage() {
    // Both ids are made before apply so that the returned id is the one inserted.
    const std::string pageId = makeId("page");
    const std::string frameId = makeId("frame");
    apply([&](DocumentState& s) {
        pushHistory(s);
        auto& nodes = s.document.nodes;
        // Starting at 0 gives the first page at least 1. With pages at sortOrder 2 and 5, the new
        // page gets 6.
        double highest = 0;
        for (const auto& [id, node] : nodes) {
            if (node && node->type == NodeType::Page)
                highest = std::max(highest, siblingOrder(*node));
        }
        Node page;
        page.id = pageId;
        page.type = NodeType::Page;
        // The number is the current page count plus 1, so with two pages the new one is "Page 3".
        page.name = "Page " + std::to_string(countNodesOfType(nodes, NodeType::Page) + 1);
        page.sortOrder = highest + 1;
        nodes.insertOrAssign(pageId, makeNode(std::move(page)));
        nodes.insertOrAssign(frameId, makeNode(defaultFrameForPage(pageId, frameId)));
        s.document.activePageId = pageId;
        s.document.camera = Camera{};
        clearEditing(s);
    });
    return pageId;
}

bool DocumentStore::deletePage(std::string_view pageId) {
    const NodePtr* page = state().document.nodes.find(pageId);
    // The last page is never deleted. A refusal returns false without recording a history step.
    if (!page || !*page || (*page)->type != NodeType::Page || getPages().size() <= 1)
        return false;
    const std::string id(pageId);
    apply([&](DocumentState& s) {
        pushHistory(s);
        // The subtree is collected in full before anything is erased.
        for (const auto& doomed : subtreeOf(s.document.nodes, id))
            s.document.nodes.erase(doomed);
        freePagesBelow(s.document.nodes, id);
        if (s.document.activePageId == id)
            s.document.activePageId = pagesIn(s.document.nodes).front()->id;
        clearEditing(s);
    });
    return true;
}

} // namespace quorvia
