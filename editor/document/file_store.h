// SPDX-License-Identifier: MIT
#pragma once

#include "base/store.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quorvia {

inline constexpr const char* UntitledFileName = "Untitled";

// Which file the open document belongs to. `revision` moves with every change of the document
// and every change of which document is open (New, Open), so a save can tell whether what it
// wrote is still what is open.
struct FileState {
    std::optional<std::string> filePath;
    std::string fileName = UntitledFileName;
    bool dirty = false;
    std::uint64_t revision = 0;
};

class FileStore : public Store<FileState> {
public:
    FileStore() : Store<FileState>(FileState{}) {}

    void markDirty();
    void markSaved(std::string path, std::string name);
    // After a save of the document as it was at `revision`: the path and name are taken and the
    // document is clean, but only while nothing has changed since; after an edit, a rename, New
    // or Open the written file belongs to no open document and the store stays as it is.
    void markSavedAt(std::string path, std::string name, std::uint64_t revision);
    // Trimmed; an empty result is ignored. Renaming counts as an unsaved change.
    void setFileName(std::string_view name);
    // Back to a new untitled document with no path.
    void resetToUntitled();
};

} // namespace quorvia
