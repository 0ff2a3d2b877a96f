// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/model/model.h"
#include "tests/support/test_document_store.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvia {
namespace {

// Collects page names in the order getPages returns them.
std::vector<std::string> pageNames(const DocumentStore& store) {
    std::vector<std::string> names;
    for (const auto& page : store.getPages())
        names.push_back(page->name);
    return names;
}

// setPageOrder swaps a page for a copy with a new sortOrder; select also sets a marquee and a
// non-default camera, so tests can see which of them page operations reset.
struct PagesStore : DocumentStore {
    void setPageOrder(const std::string& id, double order) {
        apply([&](DocumentState& s) {
            auto page = std::make_shared<Node>(*s.document.nodes.at(id));
            page->sortOrder = order;
            s.document.nodes.insertOrAssign(id, page);
        });
    }
    void select(std::vector<std::string> ids) {
        apply([&](DocumentState& s) {
            s.selectedIds = std::move(ids);
            s.marquee = Bounds{0, 0, 1, 1};
            s.document.camera = Camera{5, 6, 2};
        });
    }
};

// addPage makes the new page active with camera (0, 0, 1), clears the selection and marquee, and
// records one step. It names the page "Page N", where N is the page count after adding, makes it a
// root, and gives it one child frame, "Desktop", 1440 wide.
TEST(Pages, AddPageNumbersByCountPlacesLastAndShowsItWithAFreshCamera) {
    setIdSeed(7);
    PagesStore store;
    store.select({"frame-1"});
    const std::string id = store.addPage();
    const auto& s = store.state();
    EXPECT_TRUE(id.starts_with("page-"));
    EXPECT_EQ(s.document.activePageId, id);
    EXPECT_EQ(s.document.camera, (Camera{0, 0, 1}));
    EXPECT_TRUE(s.selectedIds.empty());
    EXPECT_FALSE(s.marquee);
    EXPECT_EQ(s.past.size(), 1u);
    const Node& page = *s.document.nodes.at(id);
    EXPECT_EQ(page.name, "Page 2");
    EXPECT_EQ(page.sortOrder, 1);
    EXPECT_FALSE(page.parentId);
    // Its frame follows it in document order.
    std::vector<NodePtr> frames;
    for (const auto& [key, node] : s.document.nodes)
        if (node->parentId == id)
            frames.push_back(node);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->name, "Desktop");
    EXPECT_EQ(frames[0]->width, 1440);

    struct Case {
        std::vector<double> orders;
        double expected;
    };
    // sortOrder examples: existing orders 0 and 5 give 6; -4 and -2 give 1.
    for (const Case& c : {Case{{0, 5}, 6}, Case{{-4, -2}, 1}}) {
        PagesStore other;
        other.addPage();
        const auto pages = other.getPages();
        other.setPageOrder(pages[0]->id, c.orders[0]);
        other.setPageOrder(pages[1]->id, c.orders[1]);
        const std::string added = other.addPage();
        EXPECT_EQ(other.state().document.nodes.at(added)->sortOrder, c.expected);
    }
}

// Deleting a page removes it and its frame, and when it was active the first remaining page
// becomes active. The last page or a non-page id returns false and records no step.
TEST(Pages, DeletePageRemovesEverythingBelowItAndPicksTheFirstRemainingPage) {
    PagesStore store;
    const std::string second = store.addPage();
    const std::string third = store.addPage();
    store.setActivePage("page-1");
    // Six nodes: three pages, each with its Desktop frame.
    ASSERT_EQ(store.state().document.nodes.size(), 6u);

    EXPECT_TRUE(store.deletePage("page-1"));
    EXPECT_EQ(store.state().document.nodes.size(), 4u);
    EXPECT_FALSE(store.state().document.nodes.contains("frame-1"));
    EXPECT_EQ(store.state().document.activePageId, second);

    EXPECT_TRUE(store.deletePage(third)); // not the active one
    EXPECT_EQ(store.state().document.activePageId, second);

    const auto steps = store.state().past.size();
    EXPECT_FALSE(store.deletePage(second)); // the last page stays
    EXPECT_FALSE(store.deletePage("frame-1"));
    EXPECT_EQ(store.state().past.size(), steps);

    // After deleting Page 1 of two pages the number counts existing pages again.
    EXPECT_EQ(store.state().document.nodes.at(store.addPage())->name, "Page 2");
}

// A page whose parentId names another page is not removed with it: by either route it becomes a
// root and keeps its frame.
TEST(Pages, APageNamingAnotherAsParentStaysAsARootWhenThatOneIsDeleted) {
    struct Case {
        const char* route;
        void (*remove)(DocumentStore&);
    };
    const Case cases[] = {
        {"deletePage", [](DocumentStore& store) { EXPECT_TRUE(store.deletePage("page-1")); }},
        {"deleteSelected",
         [](DocumentStore& store) {
             store.setSelectedIds({"page-1"});
             store.deleteSelected();
         }},
    };
    for (const Case& c : cases) {
        test::TestDocumentStore store;
        // page-2 names the store's starting page-1 as its parent.
        store.put(test::makeNode("page-2", NodeType::Page, "page-1", {}, 1));
        store.put(test::makeNode("frame-2", NodeType::Frame, "page-2", {0, 0, 10, 10}));
        c.remove(store);
        EXPECT_FALSE(store.has("page-1")) << c.route;
        ASSERT_TRUE(store.has("page-2")) << c.route;
        EXPECT_FALSE(store.at("page-2").parentId) << c.route;
        EXPECT_EQ(store.at("frame-2").parentId, "page-2") << c.route;
        EXPECT_EQ(store.getPages().size(), 1u) << c.route;
    }
}

// Undo restores page-1 and frame-1 in the original page order, but the active page stays the one
// chosen on deletion.
TEST(Pages, UndoOfADeletionBringsThePageBackWithItsNodes) {
    PagesStore store;
    const std::string second = store.addPage();
    EXPECT_TRUE(store.deletePage("page-1"));
    store.undo();
    EXPECT_TRUE(store.state().document.nodes.contains("page-1"));
    EXPECT_TRUE(store.state().document.nodes.contains("frame-1"));
    EXPECT_EQ(store.state().document.activePageId, second);
    EXPECT_EQ(pageNames(store), (std::vector<std::string>{"Page 1", "Page 2"}));
}

// setActivePage ignores the already-active page, non-pages and missing ids, notifying no
// subscriber. A real switch keeps the camera (5, 6, 2), clears the selection and marquee, and
// records no step.
TEST(Pages, SwitchingPagesKeepsTheCameraAndIgnoresNonPages) {
    PagesStore store;
    const std::string second = store.addPage();
    store.select({"frame-1"});
    int notified = 0;
    auto subscription = store.subscribe([&](const DocumentState&) { ++notified; });
    store.setActivePage(second); // already active
    store.setActivePage("frame-1");
    store.setActivePage("nope");
    EXPECT_EQ(notified, 0);
    store.setActivePage("page-1");
    EXPECT_EQ(store.state().document.activePageId, "page-1");
    EXPECT_EQ(store.state().document.camera, (Camera{5, 6, 2}));
    EXPECT_TRUE(store.state().selectedIds.empty());
    EXPECT_FALSE(store.state().marquee);
    EXPECT_EQ(store.state().past.size(), 1u); // only the added page; switching records nothing
}

} // namespace
} // namespace quorvia
