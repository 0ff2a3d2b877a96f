// SPDX-License-Identifier: MIT
#include "editor/ui/clipboard_commands.h"

#include "editor/document/document_store.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace quorvia::ui {

void copySelected(EditorContext context) {
    const auto text = context.document.copySelected();
    if (!text)
        return;
    // A failed write only leaves the internal clipboard filled; there is nothing to report.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(*text));
}

bool pasteFromClipboard(EditorContext context, std::optional<Point> position) {
    // The internal clipboard wins, even over something newer from another program.
    if (!context.document.state().clipboard.empty()) {
        context.document.pasteClipboard();
        return true;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    const QByteArray text = clipboard->text().toUtf8();
    const auto nodes = parseClipboardText(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (nodes.empty())
        return false;
    return context.document.pasteExternalNodes(nodes, position);
}

} // namespace quorvia::ui
