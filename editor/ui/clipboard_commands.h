// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"
#include "editor/ui/editor_context.h"
#include "editor/ui/image_import.h"

#include <QCoro/QCoroTask>
#include <optional>

namespace quorvia::ui {

// Copies the selection into the document store's clipboard and, when anything was copied, puts
// its "quorvia:" text on the system clipboard too, so another Quorvia window can paste it. An
// empty selection empties the internal clipboard and leaves the system clipboard alone.
void copySelected(EditorContext context);

// Where pasted pictures go: the window (measured when a picture is placed in its middle) and
// the canvas's middle at the moment of the paste, where a pasted file goes.
struct PastePlacement {
    WindowSize window;
    std::optional<Point> canvasCentre;
};

// The paste command, the first source that has something winning: the internal clipboard; nodes
// copied elsewhere ("quorvia:" text on the system clipboard), centred on `position` (world
// units) when given; a picture file copied from a file manager, centred on the canvas; the
// clipboard's picture, centred on `position` or else in the middle of the window. The node
// sources paste at once; a picture is read and decoded first and placed when that ends.
// Answers whether anything was pasted. Does not mark the document dirty: the caller does that
// when the answer is true.
QCoro::Task<bool> pasteFromClipboard(EditorContext context,
                                     std::optional<Point> position = std::nullopt,
                                     PastePlacement placement = {});

} // namespace quorvia::ui
