// SPDX-License-Identifier: MIT
#include "editor/ui/clipboard_commands.h"

#include "editor/document/document_store.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <QUrl>

namespace quorvia::ui {

void copySelected(EditorContext context) {
    const auto text = context.document.copySelected();
    if (!text)
        return;
    // A failed write only leaves the internal clipboard filled; there is nothing to report.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(*text));
}

namespace {

// The nodes copied elsewhere that the system clipboard's text holds; none for any other text.
std::vector<NodePtr> clipboardNodes(const QClipboard& clipboard) {
    const QByteArray text = clipboard.text().toUtf8();
    return parseClipboardText(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

// The first file on the clipboard when it is a local one.
std::optional<QString> clipboardFile(const QClipboard& clipboard) {
    const QMimeData* data = clipboard.mimeData();
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return std::nullopt;
    const QUrl first = data->urls().constFirst();
    if (!first.isLocalFile())
        return std::nullopt;
    return first.toLocalFile();
}

} // namespace

QCoro::Task<bool> pasteFromClipboard(EditorContext context, std::optional<Point> position,
                                     PastePlacement placement) {
    // The internal clipboard wins, even over something newer from another program.
    if (!context.document.state().clipboard.empty()) {
        context.document.pasteClipboard();
        co_return true;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        co_return false;
    const auto nodes = clipboardNodes(*clipboard);
    if (!nodes.empty())
        co_return context.document.pasteExternalNodes(nodes, position);
    // A copied picture file pastes as a file pasted onto the canvas; any other file leaves the
    // clipboard's picture, if any, to paste.
    if (const auto file = clipboardFile(*clipboard); file && placement.canvasCentre) {
        const bool placed = co_await placeImageFile(context, *file, *placement.canvasCentre);
        if (placed)
            co_return true;
    }
    const bool pasted = co_await pasteClipboardImage(context, placement.window, position);
    co_return pasted;
}

} // namespace quorvia::ui
