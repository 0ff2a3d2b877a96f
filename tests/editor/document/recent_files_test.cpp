// SPDX-License-Identifier: MIT
#include "editor/document/recent_files.h"
#include "tests/support/memory_storage.h"

#include <gtest/gtest.h>

namespace quorvia {
namespace {

using test::MemoryStorage;
using Paths = std::vector<std::string>;

// A fresh storage has no entry under the key, which reads as an empty list.
TEST(RecentFiles, NewestFirstWithoutDuplicatesAndAtMostEight) {
    MemoryStorage storage;
    EXPECT_TRUE(getRecentFiles(storage).empty());

    // Nine adds against a limit of eight push out the oldest path, "/d/1.quorvia".
    for (int i = 1; i <= 9; ++i)
        addRecentFile(storage, "/d/" + std::to_string(i) + ".quorvia");
    EXPECT_EQ(getRecentFiles(storage),
              (Paths{"/d/9.quorvia", "/d/8.quorvia", "/d/7.quorvia", "/d/6.quorvia", "/d/5.quorvia",
                     "/d/4.quorvia", "/d/3.quorvia", "/d/2.quorvia"}));

    // Re-adding a path already in the list moves it to the front, and the list does not grow.
    addRecentFile(storage, "/d/5.quorvia");
    EXPECT_EQ(getRecentFiles(storage).front(), "/d/5.quorvia");
    EXPECT_EQ(getRecentFiles(storage).size(), 8u);
    // The list is stored as a JSON array of strings, newest first. The first 17 characters are the
    // opening bracket, the quoted 12-character path, the comma and the next opening quote.
    EXPECT_EQ(storage.values.at(std::string(RecentFilesKey)).substr(0, 17), "[\"/d/5.quorvia\",\"");

    removeRecentFile(storage, "/d/8.quorvia");
    EXPECT_EQ(getRecentFiles(storage).size(), 7u);
    // Removing a path that is not in the list changes nothing.
    removeRecentFile(storage, "/d/not-there.quorvia");
    EXPECT_EQ(getRecentFiles(storage).size(), 7u);

    clearRecentFiles(storage);
    // Clearing deletes the stored key outright rather than writing an empty array.
    EXPECT_FALSE(storage.values.contains(std::string(RecentFilesKey)));
    EXPECT_TRUE(getRecentFiles(storage).empty());
}

TEST(RecentFiles, AnUnreadableStoredValueIsAnEmptyList) {
    // Input that is not JSON, an object, a bare string and an array holding non-strings are each
    // read as an empty list. A later add then replaces the stored value with a list of just the
    // new path.
    for (const char* stored : {"not json", "{\"a\": 1}", "\"one\"", "[1, null]"}) {
        MemoryStorage storage;
        storage.set(RecentFilesKey, stored);
        EXPECT_TRUE(getRecentFiles(storage).empty()) << stored;
        addRecentFile(storage, "/a.quorvia");
        EXPECT_EQ(getRecentFiles(storage), (Paths{"/a.quorvia"})) << stored;
    }
}

TEST(RecentFiles, SplitPathIntoNameAndFolder) {
    const struct {
        const char* path;
        RecentPathParts shown;
    } cases[] = {
        {"/Users/ana/Designs/Poster.quorvia", {"Poster", "/Users/ana/Designs"}},
        {"/tmp/LOGO.QUORVIA", {"LOGO", "/tmp"}},
        {"C:\\Work\\Site.quorvia", {"Site", "C:/Work"}},
        {"Poster.quorvia", {"Poster", "—"}},
        {"/tmp/.quorvia", {"Untitled", "/tmp"}},
        {"", {"Untitled", "—"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitRecentPath(c.path), c.shown) << c.path;
}

} // namespace
} // namespace quorvia
