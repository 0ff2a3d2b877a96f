// SPDX-License-Identifier: MIT
#pragma once

#include "editor/document/document_store.h"
#include "editor/tools/tool_tables.h"

#include <cstdint>
#include <optional>

namespace quorvia {

// The shape a drawing tool drags out; none for the tools that draw no shape.
std::optional<ShapeKind> shapeKindOf(CanvasTool tool);
// Move and scale: the tools that select, move, resize and rotate.
bool isSelectTool(CanvasTool tool);

// Name and size (world units) of a preset; Custom has size 0.
DocumentStore::FramePreset framePreset(FramePresetId id);

// What the canvas needs from the interface's own state, copied in whenever that changes.
struct CanvasSettings {
    CanvasTool activeTool = CanvasTool::Move;
    FramePresetId framePreset = FramePresetId::Desktop;
    // Pixel snapping of what is drawn, and alignment snapping of moves.
    bool snapEnabled = true;

    bool operator==(const CanvasSettings&) const = default;
};

// The pointer shape a tool shows; a pan in progress and a held Space show the closed hand.
enum class CanvasCursor : std::uint8_t {
    Arrow,
    ResizeDiagonal,
    Crosshair,
    IBeam,
    OpenHand,
    ClosedHand
};
CanvasCursor toolCursor(CanvasTool tool);

} // namespace quorvia
