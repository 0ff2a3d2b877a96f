// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvia {
namespace {

// Stands in for the editing operations: each change below is one user action.
struct HistoryStore : DocumentStore {
    // Copies the frame-1 record and stores the copy under the same key instead of editing it in
    // place. A snapshot taken earlier keeps pointing at the old record and so keeps the old name.
    void renameFrame(const std::string& name) {
        apply([&](DocumentState& s) {
            auto frame = std::make_shared<Node>(*s.document.nodes.at("frame-1"));
            frame->name = name;
            s.document.nodes.insertOrAssign("frame-1", frame);
        });
    }
    // The new page becomes the active page in the same change. The active-page test depends on
    // this when it undoes the page's addition.
    void addPage(const std::string& id, double sortOrder) {
        apply([&](DocumentState& s) {
            auto page = std::make_shared<Node>();
            page->id = id;
            page->type = NodeType::Page;
            page->sortOrder = sortOrder;
            s.document.nodes.insertOrAssign(id, page);
            s.document.activePageId = id;
        });
    }
    void select(std::vector<std::string> ids) {
        apply([&](DocumentState& s) { s.selectedIds = std::move(ids); });
    }
    // Camera and draft change in one apply call. The first test expects undo to leave both of them
    // as this step set them.
    void moveCamera() {
        apply([](DocumentState& s) {
            s.document.camera = Camera{30, 40, 2};
            s.draft = DraftShape{};
        });
    }
    std::string frameName() const { return state().document.nodes.at("frame-1")->name; }
};

// recordHistory runs before the rename, so the snapshot holds the name "Desktop" and the selection
// {"frame-1"}. The later select({}) and moveCamera record nothing of their own.
TEST(History, UndoAndRedoRestoreNodesAndSelectionButNotTheCamera) {
    HistoryStore store;
    store.select({"frame-1"});
    store.recordHistory();
    store.renameFrame("Changed");
    store.select({});
    store.moveCamera();

    // The one snapshot moves from past to future. Nodes and selection come back from it, while the
    // camera and draft stay as they are now.
    store.undo();
    EXPECT_EQ(store.frameName(), "Desktop");
    EXPECT_EQ(store.state().selectedIds, (std::vector<std::string>{"frame-1"}));
    EXPECT_EQ(store.state().document.camera, (Camera{30, 40, 2}));
    EXPECT_TRUE(store.state().draft.has_value());
    EXPECT_TRUE(store.state().past.empty());
    EXPECT_EQ(store.state().future.size(), 1u);

    // Redo brings back the state from the moment of undo. That state includes the empty selection
    // made after recordHistory, not only the rename.
    store.redo();
    EXPECT_EQ(store.frameName(), "Changed");
    EXPECT_TRUE(store.state().selectedIds.empty());
    EXPECT_EQ(store.state().past.size(), 1u);
    EXPECT_TRUE(store.state().future.empty());
}

// Pass i records the state before "Step i", so snapshot 1 holds "Desktop" and snapshot 101 holds
// "Step 100". With 101 recorded and 100 kept, the oldest one left holds "Step 1".
TEST(History, KeepsTheNewest100StepsAndANewStepEndsRedo) {
    HistoryStore store;
    for (int i = 1; i <= 101; ++i) {
        store.recordHistory();
        store.renameFrame("Step " + std::to_string(i));
    }
    EXPECT_EQ(store.state().past.size(), 100u);
    for (int i = 0; i < 100; ++i)
        store.undo();
    EXPECT_EQ(store.frameName(), "Step 1"); // the step before it fell out of the history
    // Past is now empty, so this undo changes nothing and the name stays "Step 1".
    store.undo();
    EXPECT_EQ(store.frameName(), "Step 1");
    EXPECT_EQ(store.state().future.size(), 100u);

    // The first redo leaves 99 steps in future. Recording a new step then empties future, so the
    // next redo does nothing and "Branch" stays.
    store.redo();
    store.recordHistory();
    store.renameFrame("Branch");
    EXPECT_TRUE(store.state().future.empty());
    store.redo();
    EXPECT_EQ(store.frameName(), "Branch");
}

// After undo, page-2 no longer exists, so the active page is resolved again. After redo, page-2
// exists again, but page-1 is still a page and so stays active.
TEST(History, TheActivePageStaysWhenItStillExists) {
    HistoryStore store;
    store.recordHistory();
    store.addPage("page-2", 5);
    EXPECT_EQ(store.state().document.activePageId, "page-2");
    store.undo(); // the page is gone: the page with the lowest sortOrder becomes active
    EXPECT_EQ(store.state().document.activePageId, "page-1");
    store.redo(); // the page is back, but undo and redo do not switch pages
    EXPECT_EQ(store.state().document.activePageId, "page-1");

    // page-3 is added without its own record, so the snapshot taken next already holds it. Undoing
    // the rename keeps page-3 because it still exists.
    store.addPage("page-3", 9);
    store.recordHistory();
    store.renameFrame("Elsewhere");
    store.undo();
    EXPECT_EQ(store.state().document.activePageId, "page-3");
}

// When both lists are empty, undo and redo call no subscriber. recordHistory stores the live
// records themselves, so the snapshot and the document hold the same frame-1 pointer.
TEST(History, EmptyListsDoNothingAndSnapshotsShareRecords) {
    HistoryStore store;
    int notified = 0;
    auto subscription = store.subscribe([&](const DocumentState&) { ++notified; });
    store.undo();
    store.redo();
    EXPECT_EQ(notified, 0);

    store.recordHistory();
    const auto& snapshot = store.state().past.back();
    EXPECT_EQ(snapshot.nodes.at("frame-1").get(), store.state().document.nodes.at("frame-1").get());
}

} // namespace
} // namespace quorvia
