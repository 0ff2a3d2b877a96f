// SPDX-License-Identifier: MIT
#include "editor/document/recent_files.h"

#include "editor/document/document_file.h"
#include "editor/model/node_json.h"

#include <algorithm>
#include <simdjson.h>

namespace quorvia {
namespace {

// Replaces whatever is stored under the key with the whole list, written as one compact JSON array
// with each path as a string in the given order.
void store(KeyValueStorage& storage, const std::vector<std::string>& paths) {
    storage.set(RecentFilesKey, toJsonText(JsonLayout::Compact, [&](auto& writer) {
                    writer.StartArray();
                    for (const auto& path : paths)
                        writer.String(path.data(), static_cast<unsigned>(path.size()));
                    writer.EndArray();
                }));
}

} // namespace

// A missing key, text that does not parse or a value that is not an array all give an empty list.
// Entries that are not strings are skipped, so a stored ["a", 3, "b"] reads as a and b.
std::vector<std::string> getRecentFiles(const KeyValueStorage& storage) {
    const auto stored = storage.get(RecentFilesKey);
    if (!stored)
        return {};
    simdjson::dom::parser parser;
    simdjson::dom::array entries;
    if (parser.parse(*stored).get(entries) != simdjson::SUCCESS)
        return {};
    std::vector<std::string> paths;
    for (const auto entry : entries) {
        std::string_view path;
        if (entry.get(path) == simdjson::SUCCESS)
            paths.emplace_back(path);
    }
    return paths;
}

void addRecentFile(KeyValueStorage& storage, std::string_view path) {
    // The new path goes first and older paths follow in their stored order, without the new one
    // and capped at MaxRecentFiles in total. For example, stored [b, a, c] plus a gives [a, b, c],
    // and a ninth distinct path drops the oldest.
    std::vector<std::string> paths{std::string(path)};
    for (auto& existing : getRecentFiles(storage)) {
        if (existing != path && paths.size() < MaxRecentFiles)
            paths.push_back(std::move(existing));
    }
    store(storage, paths);
}

void removeRecentFile(KeyValueStorage& storage, std::string_view path) {
    auto paths = getRecentFiles(storage);
    // Every copy of the path is removed, and the list is written back even when the path was not
    // in it.
    std::erase(paths, std::string(path));
    store(storage, paths);
}

void clearRecentFiles(KeyValueStorage& storage) {
    storage.remove(RecentFilesKey);
}

RecentPathParts splitRecentPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Running i up to path.size() closes the last part, so even an empty path yields one part and
    // parts.back() below is valid. For example, "docs\\plan.quorvia" splits into docs and
    // plan.quorvia.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    RecentPathParts shown;
    shown.name = displayNameOfPath(parts.back());
    // A path ending in a separator has an empty last part, which lands here as "Untitled".
    if (shown.name.empty())
        shown.name = "Untitled";
    // Every part but the last is joined with "/", so a leading separator survives. For example,
    // "/a/b" gives the parts "", a and b, and the folder becomes "/a".
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (i > 0)
            shown.folder += '/';
        shown.folder += parts[i];
    }
    if (shown.folder.empty())
        shown.folder = "—";
    return shown;
}

} // namespace quorvia
