// SPDX-License-Identifier: MIT
#include "editor/document/file_store.h"

#include "base/text.h"

namespace quorvia {

// Each edit advances revision, so a save that began before it no longer matches in markSavedAt.
void FileStore::markDirty() {
    apply([](FileState& s) {
        s.dirty = true;
        ++s.revision;
    });
}

void FileStore::markSaved(std::string path, std::string name) {
    apply([&](FileState& s) {
        s.filePath = std::move(path);
        s.fileName = std::move(name);
        s.dirty = false;
        ++s.revision;
    });
}

void FileStore::markSavedAt(std::string path, std::string name, std::uint64_t revision) {
    // A save taken at revision 5 that finishes after an edit moved revision to 6 stops here,
    // leaving path, name and dirty as they are; on a match revision is left unchanged.
    if (state().revision != revision)
        return;
    apply([&](FileState& s) {
        s.filePath = std::move(path);
        s.fileName = std::move(name);
        s.dirty = false;
    });
}

void FileStore::setFileName(std::string_view name) {
    auto trimmed = trimWhitespace(name);
    // Whitespace-only names are rejected with no change.
    if (trimmed.empty())
        return;
    apply([&](FileState& s) {
        s.fileName = std::move(trimmed);
        s.dirty = true;
        ++s.revision;
    });
}

// The revision bump means any save still pending for the previous document fails its markSavedAt
// check.
void FileStore::resetToUntitled() {
    apply([](FileState& s) {
        s.filePath.reset();
        s.fileName = UntitledFileName;
        s.dirty = false;
        ++s.revision;
    });
}

} // namespace quorvia
