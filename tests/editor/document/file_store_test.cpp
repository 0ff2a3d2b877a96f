// SPDX-License-Identifier: MIT
#include "editor/document/file_store.h"

#include <gtest/gtest.h>

namespace quorvia {
namespace {

TEST(FileStore, StartsUntitledAndClean) {
    FileStore store;
    EXPECT_FALSE(store.state().filePath);
    EXPECT_EQ(store.state().fileName, "Untitled");
    EXPECT_FALSE(store.state().dirty);
}

TEST(FileStore, SetFileNameTrimsAndMarksDirty) {
    FileStore store;
    int notified = 0;
    const auto subscription = store.subscribe([&](const FileState&) { ++notified; });

    store.setFileName("  Poster \n");
    EXPECT_EQ(store.state().fileName, "Poster");
    EXPECT_TRUE(store.state().dirty);
    EXPECT_EQ(notified, 1);

    const auto revision = store.state().revision;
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
    EXPECT_EQ(store.state().filePath, "/tmp/a.quorvia"); // renaming keeps the path
    store.resetToUntitled();
    EXPECT_FALSE(store.state().filePath);
    EXPECT_EQ(store.state().fileName, "Untitled");
    EXPECT_FALSE(store.state().dirty);
}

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

TEST(FileStore, ASaveKeepsTheDocumentDirtyWhenItChangedWhileWriting) {
    FileStore store;
    store.markDirty();
    const auto captured = store.state().revision;

    store.markSavedAt("/tmp/a.quorvia", "a", captured);
    EXPECT_FALSE(store.state().dirty);
    EXPECT_EQ(store.state().filePath, "/tmp/a.quorvia");

    store.markDirty();
    const auto second = store.state().revision;
    store.markDirty(); // a change marked after the document was captured for the save
    store.markSavedAt("/tmp/b.quorvia", "b", second);
    EXPECT_TRUE(store.state().dirty);
    EXPECT_EQ(store.state().filePath, "/tmp/b.quorvia");
    EXPECT_EQ(store.state().fileName, "b");
}

} // namespace
} // namespace quorvia
