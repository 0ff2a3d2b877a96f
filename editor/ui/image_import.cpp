// SPDX-License-Identifier: MIT
#include "editor/ui/image_import.h"

#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/geometry/image_fit.h"
#include "editor/ui/image_readers.h"
#include "editor/ui/ui_store.h"

#include <utility>

namespace quorvia::ui {
namespace {

// A function-local static, built on first use.
const QString& importFailedPrefix() {
    static const QString prefix = QStringLiteral("Could not import image: ");
    return prefix;
}

// Inserts the node and answers whether insertImage made one. The picture's hold is passed to
// revealSoon whether or not the insertion succeeded.
bool insertRecord(EditorContext context, ImageRecord record, std::optional<Point> topLeft,
                  const WindowSize& window) {
    // The window is measured only when the picture goes in its middle, and only now.
    const ViewportSize inner = topLeft || !window ? ViewportSize{} : window();
    const bool inserted =
        context.document
            .insertImage({.src = std::move(record.src),
                          .naturalWidth = static_cast<double>(record.naturalWidth),
                          .naturalHeight = static_cast<double>(record.naturalHeight),
                          .topLeft = topLeft,
                          .name = std::move(record.name)},
                         inner)
            .has_value();
    // After the insertion, so that the frame it asks for comes first.
    context.images.revealSoon(record.held);
    return inserted;
}

} // namespace

// Turns a centre into a top-left corner using the fitted display size. For example, a fitted
// 200×100 box centred on (500, 300) gets its top-left corner at (400, 250). Without a centre, the
// top-left is left empty for insertImage to place.
bool placeImage(EditorContext context, ImageRecord record, std::optional<Point> centre,
                const WindowSize& window) {
    std::optional<Point> topLeft;
    if (centre) {
        const ImageDisplaySize size =
            fitImageDisplaySize(record.naturalWidth, record.naturalHeight);
        topLeft = Point{centre->x - size.width / 2, centre->y - size.height / 2};
    }
    if (!insertRecord(context, std::move(record), topLeft, window))
        return false;
    // Dirty only when a node was actually made.
    context.file.markDirty();
    return true;
}

// Gives three outcomes: a reader error as the unexpected value, false for a cancel, otherwise
// insertRecord's answer. It does not mark the document dirty; importImageCommand does that.
QCoro::Task<std::expected<bool, QString>>
importImageFromDialog(EditorContext context, WindowSize window, std::optional<Point> topLeft) {
    auto picked = co_await pickAndReadImageFile(context.channel, &context.images);
    if (!picked)
        co_return std::unexpected(picked.error());
    if (!picked->has_value())
        co_return false;
    co_return insertRecord(context, std::move(**picked), topLeft, window);
}

QCoro::Task<> importImageCommand(EditorContext context, WindowSize window) {
    // The window callback is moved in and topLeft is left at its default, so the picture goes in
    // the middle of the window.
    const auto imported = co_await importImageFromDialog(context, std::move(window));
    if (!imported) {
        context.ui.showToast((importFailedPrefix() + imported.error()).toStdString(),
                             ToastVariant::Error);
        co_return;
    }
    if (*imported)
        context.file.markDirty();
}

// An empty clipboard or a failed read answers false. Placing and marking dirty then follow
// placeImage.
QCoro::Task<bool> pasteClipboardImage(EditorContext context, WindowSize window,
                                      std::optional<Point> centre) {
    auto record = co_await readImageFromClipboard(&context.images);
    if (!record)
        co_return false;
    co_return placeImage(context, std::move(*record), centre, window);
}

// The MIME type comes from the file name alone, and a non-image file is refused before anything is
// read. No window callback is passed, since a centre is always given.
QCoro::Task<bool> placeImageFile(EditorContext context, QString path, Point centre) {
    const QString mime = droppedFileMimeType(path);
    if (!mime.startsWith(QLatin1String("image/")))
        co_return false;
    auto record = co_await readImageFromFile(context.channel, path, mime, &context.images);
    if (!record)
        co_return false;
    co_return placeImage(context, std::move(*record), centre, {});
}

// A cancel and a read failure both answer false without a message.
QCoro::Task<bool> replaceImage(EditorContext context, std::string nodeId) {
    auto picked = co_await pickAndReadImageFile(context.channel, &context.images);
    if (!picked || !picked->has_value())
        co_return false;
    ImageRecord& record = **picked;
    const NodePtr node = context.document.state().document.nodes.get(nodeId);
    // The node is looked up only after the dialog and the read, because it may have been removed
    // or changed while they ran.
    if (!node || node->type != NodeType::Image) {
        context.images.revealSoon(record.held);
        co_return false;
    }
    // The new size is fitted from the new picture's natural size. The patch sets no position or
    // rotation, so those keep their values.
    const ImageDisplaySize size = fitImageDisplaySize(record.naturalWidth, record.naturalHeight);
    NodePatch patch;
    patch.src.set(std::move(record.src));
    patch.naturalWidth.set(record.naturalWidth);
    patch.naturalHeight.set(record.naturalHeight);
    patch.width.set(size.width);
    patch.height.set(size.height);
    patch.name.set(std::move(record.name));
    context.document.updateNodeWithHistory(nodeId, patch);
    context.images.revealSoon(record.held);
    context.file.markDirty();
    co_return true;
}

} // namespace quorvia::ui
