// SPDX-License-Identifier: MIT
#pragma once

#include "editor/geometry/camera.h"
#include "editor/model/geometry_types.h"
#include "editor/ui/editor_context.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace quorvia::ui {

struct ImageRecord;

// The editor window's inner size, read when a picture is placed in its middle (the window may
// have been resized while the picture was read).
using WindowSize = std::function<ViewportSize()>;

// The ways a picture enters the document. Each reads and decodes off the interface thread and
// makes its node when that ends, so two started together make two nodes; a position given is
// the one of the moment the user asked, while the window's middle, the parent frame and the
// name's number are those of the moment the node is made. Every node made marks the document
// dirty.

// Places a read picture: its fitted box centred on `centre` (world units), else in the middle
// of the window. Answers whether a node was made.
bool placeImage(EditorContext context, ImageRecord record, std::optional<Point> centre,
                const WindowSize& window);

// The open dialog, then the picture chosen, its top-left corner at `topLeft` or else in the
// middle of the window. True when a node was made, false when the dialog was cancelled; a
// reader's failure comes back as its message.
QCoro::Task<std::expected<bool, QString>>
importImageFromDialog(EditorContext context, WindowSize window,
                      std::optional<Point> topLeft = std::nullopt);

// File → "Import Image…": importImageFromDialog, a failure shown as the error toast
// "Could not import image: {message}".
QCoro::Task<> importImageCommand(EditorContext context, WindowSize window);

// The paste command's last source: the clipboard's picture as "Pasted Image", centred on
// `centre` when given. Whether a node was made.
QCoro::Task<bool> pasteClipboardImage(EditorContext context, WindowSize window,
                                      std::optional<Point> centre);

// A file dropped or pasted onto the canvas, centred on `centre`. Only a file whose MIME type
// begins with "image/" is read; anything else, and any failure, does nothing and says nothing.
// Whether a node was made.
QCoro::Task<bool> placeImageFile(EditorContext context, QString path, Point centre);

// "Replace image…": the picture chosen in the open dialog becomes the image node's `src`,
// natural size, fitted size and name in one undo step; x, y and rotation stay. A cancel, a
// failure or a node that is no longer an image changes nothing and says nothing. Whether the
// node was rewritten.
QCoro::Task<bool> replaceImage(EditorContext context, std::string nodeId);

} // namespace quorvia::ui
