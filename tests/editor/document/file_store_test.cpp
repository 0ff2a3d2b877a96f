// SPDX-License-Identifier: MIT
#include "editor/document/file_store.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace quorvia {
namespace {

TEST(FileStore, StartsUntitledAndClean) {
    FileStore store;
    EXPECT_FALSE(store.state().filePath);
    EXPECT_EQ(store.state().fileName, "Untitled");
    EXPECT_FALSE(store.state().dirty);
}

// The subscription is held in a variable so that it lasts for the whole test.
TEST(FileStore, SetFileNameTrimsAndMarksDirty) {
    FileStore store;
    int notified = 0;
    const auto subscription = store.subscribe([&](const FileState&) { ++notified; });

    // Leading and trailing whitespace, the newline included, is trimmed.
    store.setFileName("  Poster \n");
    EXPECT_EQ(store.state().fileName, "Poster");
    EXPECT_TRUE(store.state().dirty);
    EXPECT_EQ(notified, 1);

    const auto revision = store.state().revision;
    // Names that are blank once trimmed are ignored: the name, revision and notification count
    // stay as they were.
    store.setFileName("   ");
    store.setFileName("");
    EXPECT_EQ(store.state().fileName, "Poster");
    EXPECT_EQ(store.state().revision, revision);
    EXPECT_EQ(notified, 1);
}

TEST(FileStore, MarkSavedAndResetClearTheDirtyFlag) {
    FileStore store;
    store.markDirty();
    EXPECT_TRUE(store.state().dirty);

    store.markSaved("/tmp/a.quorvia", "a");
    EXPECT_EQ(store.state().filePath, "/tmp/a.quorvia");
    EXPECT_EQ(store.state().fileName, "a");
    EXPECT_FALSE(store.state().dirty);

    store.setFileName("b");
    // Renaming changes only the name and leaves the file path.
    EXPECT_EQ(store.state().filePath, "/tmp/a.quorvia"); // renaming keeps the path
    store.resetToUntitled();
    EXPECT_FALSE(store.state().filePath);
    EXPECT_EQ(store.state().fileName, "Untitled");
    EXPECT_FALSE(store.state().dirty);
}

// Even when the state is already dirty, marking it dirty again advances the revision.
TEST(FileStore, EveryChangeCountsAsANewRevision) {
    FileStore store;
    store.markDirty();
    const auto afterFirst = store.state().revision;
    store.markDirty();
    EXPECT_GT(store.state().revision, afterFirst);
}

} // namespace
} // namespace quorvia

namespace quorvia {
namespace {

// A save takes the revision when it captures the document; by the time the file is written, the
// user may have edited, renamed, or replaced the document. Only an unchanged document becomes
// the file's: anything else would bind another document to the file, or undo a rename.
TEST(FileStore, ASaveBindsTheFileOnlyToTheDocumentItWrote) {
    struct Expected {
        std::optional<std::string> path;
        std::string name;
        bool dirty;
    };
    const struct {
        const char* name;
        std::function<void(FileStore&)> meanwhile;
        Expected after;
    } cases[] = {
        {"nothing", [](FileStore&) {}, {"/tmp/saved.quorvia", "saved", false}},
        {"an edit", [](FileStore& s) { s.markDirty(); }, {"/tmp/old.quorvia", "old", true}},
        {"a rename",
         [](FileStore& s) { s.setFileName("Renamed"); },
         {"/tmp/old.quorvia", "Renamed", true}},
        {"New", [](FileStore& s) { s.resetToUntitled(); }, {std::nullopt, "Untitled", false}},
        {"Open",
         [](FileStore& s) { s.markSaved("/tmp/other.quorvia", "other"); },
         {"/tmp/other.quorvia", "other", false}},
    };
    // Each case starts from a file saved as "old" with unsaved edits, then captures the revision
    // the way a save does.
    for (const auto& c : cases) {
        FileStore store;
        store.markSaved("/tmp/old.quorvia", "old");
        store.markDirty();
        const auto captured = store.state().revision;
        c.meanwhile(store);
        // The save is applied only while the revision equals the captured one. In the New and Open
        // cases it is ignored, so resetToUntitled and markSaved must also move the revision on.
        store.markSavedAt("/tmp/saved.quorvia", "saved", captured);
        // In the edit and rename cases the old path is kept and the document stays dirty, so the
        // unsaved change is not hidden.
        EXPECT_EQ(store.state().filePath, c.after.path) << c.name;
        EXPECT_EQ(store.state().fileName, c.after.name) << c.name;
        EXPECT_EQ(store.state().dirty, c.after.dirty) << c.name;
    }
}

} // namespace
} // namespace quorvia
