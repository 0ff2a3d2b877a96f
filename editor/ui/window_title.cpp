// SPDX-License-Identifier: MIT
#include "editor/ui/window_title.h"

#include "editor/document/file_store.h"

namespace quorvia::ui {

// fileName is used as given, so an empty one yields " — Quorvia". For example, "plan.quorvia" with
// unsaved changes gives "• plan.quorvia — Quorvia".
QString windowTitleFor(Screen screen, const FileState& file) {
    const QString product = QStringLiteral("Quorvia");
    if (screen == Screen::Home)
        return product;
    const QString name = QString::fromStdString(file.fileName) + QStringLiteral(" — ") + product;
    return file.dirty ? QStringLiteral("• ") + name : name;
}

} // namespace quorvia::ui
