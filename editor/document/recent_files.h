// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvia {

// The editor's small persistent store of text values (the interface keeps it in the
// application's settings).
class KeyValueStorage {
public:
    virtual ~KeyValueStorage() = default;
    virtual std::optional<std::string> get(std::string_view key) const = 0;
    virtual void set(std::string_view key, std::string value) = 0;
    virtual void remove(std::string_view key) = 0;
};

// The recently used documents: full paths, newest first, no duplicates, at most 8, stored as a
// JSON array under one key.
inline constexpr std::string_view RecentFilesKey = "quorvia-recent-files";
inline constexpr std::size_t MaxRecentFiles = 8;

// An unreadable stored value counts as an empty list; it is never reported.
std::vector<std::string> getRecentFiles(const KeyValueStorage& storage);
void addRecentFile(KeyValueStorage& storage, std::string_view path);
void removeRecentFile(KeyValueStorage& storage, std::string_view path);
void clearRecentFiles(KeyValueStorage& storage);

// How a recent path is shown: its name without ".quorvia" ("Untitled" when empty) above its
// folder (the other path parts joined with "/", "—" when there are none).
struct RecentPathParts {
    std::string name;
    std::string folder;
    bool operator==(const RecentPathParts&) const = default;
};
RecentPathParts splitRecentPath(std::string_view path);

} // namespace quorvia
