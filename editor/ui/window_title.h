// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/ui_store.h"

#include <QString>

namespace quorvia {
struct FileState;
}

namespace quorvia::ui {

// "Quorvia" on the home screen; on the editor screen the file name and " — Quorvia", with "• "
// in front while there are unsaved changes.
QString windowTitleFor(Screen screen, const FileState& file);

} // namespace quorvia::ui
