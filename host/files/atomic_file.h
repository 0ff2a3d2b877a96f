// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace quorvia::host {

// A save writes its bytes into a temporary file next to the target, named
// ".<target name>.quorvia-save-<pid>-<16 hex digits>.tmp", and renames it over the target. The
// name carries the writer's pid so that a later save can tell a file abandoned by a killed
// writer from one still being written.
std::string saveTemporaryName(std::string_view targetName, pid_t writer, std::uint64_t random);

// The writer's pid when `fileName` is exactly such a temporary name; nothing otherwise.
std::optional<pid_t> saveTemporaryWriter(std::string_view fileName);

// Removes the temporary files of `folder` whose writer is gone: the pid in the name is not a
// live process and no one holds the lock a writer keeps on its file. Anything else stays.
void removeAbandonedSaveTemporaries(const std::string& folder);

// Replaces the file at `path` with `bytes` so that the name shows either the previous file or
// the new one whole, whatever happens meanwhile (a failure, a kill, a power cut): the bytes go to
// a temporary file in the same folder, reach the disk, and the file is renamed over the target;
// the folder is then synced so the rename itself is durable. A target that is a symbolic link
// has the file it points at replaced; an existing target's permissions carry over. Abandoned
// temporary files in the folder are removed first. Fails with the system's errno and leaves no
// temporary file behind.
std::expected<void, int> replaceFile(const std::string& path, std::string_view bytes);

} // namespace quorvia::host
