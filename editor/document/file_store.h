// SPDX-License-Identifier: MIT
#pragma once

#include "base/store.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quorvia {

inline constexpr const char* UntitledFileName = "Untitled";

// Which file the open document belongs to. `revision` counts markDirty calls so a save can tell
// whether the document changed while it was being written.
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
    // After a save of the document as it was at `revision`: the path and name are taken, and the
    // document stays dirty when a change was marked since then.
    void markSavedAt(std::string path, std::string name, std::uint64_t revision);
    // Trimmed; an empty result is ignored. Renaming counts as an unsaved change.
    void setFileName(std::string_view name);
    // Back to a new untitled document with no path.
    void resetToUntitled();
};

} // namespace quorvia
