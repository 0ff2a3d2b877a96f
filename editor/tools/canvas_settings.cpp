// SPDX-License-Identifier: MIT
#include "editor/tools/canvas_settings.h"

#include <string>

namespace quorvia {

std::optional<ShapeKind> shapeKindOf(CanvasTool tool) {
    switch (tool) {
    case CanvasTool::Frame:
        return ShapeKind::Frame;
    case CanvasTool::Rectangle:
        return ShapeKind::Rectangle;
    case CanvasTool::Ellipse:
        return ShapeKind::Ellipse;
    case CanvasTool::Triangle:
        return ShapeKind::Triangle;
    case CanvasTool::Polygon:
        return ShapeKind::Polygon;
    case CanvasTool::Star:
        return ShapeKind::Star;
    case CanvasTool::Line:
        return ShapeKind::Line;
    case CanvasTool::Move:
    case CanvasTool::Scale:
    case CanvasTool::Pen:
    case CanvasTool::Text:
    case CanvasTool::Hand:
        break;
    }
    return std::nullopt;
}

bool isSelectTool(CanvasTool tool) {
    return tool == CanvasTool::Move || tool == CanvasTool::Scale;
}

// Copies the table's name view into an owned std::string alongside the size, so Desktop gives
// {"Desktop", 1440, 900} and Custom gives {"Custom", 0, 0}.
DocumentStore::FramePreset framePreset(FramePresetId id) {
    const FramePresetInfo& preset = framePresetInfo(id);
    return {std::string(preset.name), preset.width, preset.height};
}

// Move, Scale, Text and Hand each have their own cursor; every drawing tool, Pen included, reaches
// the crosshair after the switch. ClosedHand is never returned here.
CanvasCursor toolCursor(CanvasTool tool) {
    switch (tool) {
    case CanvasTool::Move:
        return CanvasCursor::Arrow;
    case CanvasTool::Scale:
        return CanvasCursor::ResizeDiagonal;
    case CanvasTool::Text:
        return CanvasCursor::IBeam;
    case CanvasTool::Hand:
        return CanvasCursor::OpenHand;
    case CanvasTool::Frame:
    case CanvasTool::Rectangle:
    case CanvasTool::Ellipse:
    case CanvasTool::Triangle:
    case CanvasTool::Polygon:
    case CanvasTool::Star:
    case CanvasTool::Line:
    case CanvasTool::Pen:
        break;
    }
    // Also reached by any value outside the listed enumerators, which then gets the crosshair.
    return CanvasCursor::Crosshair;
}

} // namespace quorvia
