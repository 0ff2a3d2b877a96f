// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"
#include "editor/ui/editor_context.h"

#include <optional>

namespace quorvia::ui {

// Copies the selection into the document store's clipboard and, when anything was copied, puts
// its "quorvia:" text on the system clipboard too, so another Quorvia window can paste it. An
// empty selection empties the internal clipboard and leaves the system clipboard alone.
void copySelected(EditorContext context);

// The paste command: the internal clipboard first, then nodes copied elsewhere ("quorvia:" text
// on the system clipboard), centred on `position` (world units) when given. Answers whether
// anything was pasted; any other clipboard content pastes nothing. Does not mark the document
// dirty: the caller does that when the answer is true.
bool pasteFromClipboard(EditorContext context, std::optional<Point> position = std::nullopt);

} // namespace quorvia::ui
