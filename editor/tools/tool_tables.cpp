// SPDX-License-Identifier: MIT
#include "editor/tools/tool_tables.h"

#include <cstddef>

namespace quorvia {
namespace {

// Rows must stand in CanvasTool order, which the static_assert below checks. The count of 12 must
// match the enum and the return type of toolTable(). Keys are upper-case letters except Triangle's
// '3'.
constexpr std::array<ToolInfo, 12> Tools{{
    {CanvasTool::Move, "move", "Move", 'V', ":/icons/tool-move.svg"},
    {CanvasTool::Frame, "frame", "Frame", 'F', ":/icons/tool-frame.svg"},
    {CanvasTool::Rectangle, "rectangle", "Rectangle", 'R', ":/icons/tool-rectangle.svg"},
    {CanvasTool::Ellipse, "ellipse", "Ellipse", 'O', ":/icons/tool-ellipse.svg"},
    {CanvasTool::Triangle, "triangle", "Triangle", '3', ":/icons/tool-triangle.svg"},
    {CanvasTool::Polygon, "polygon", "Polygon", 'P', ":/icons/tool-polygon.svg"},
    {CanvasTool::Star, "star", "Star", 'S', ":/icons/tool-star.svg"},
    {CanvasTool::Pen, "pen", "Pen", 'D', ":/icons/tool-pen.svg"},
    {CanvasTool::Line, "line", "Line", 'L', ":/icons/tool-line.svg"},
    {CanvasTool::Text, "text", "Text", 'T', ":/icons/tool-text.svg"},
    {CanvasTool::Hand, "hand", "Hand", 'H', ":/icons/tool-hand.svg"},
    {CanvasTool::Scale, "scale", "Scale", 'K', ":/icons/tool-scale.svg"},
}};

// Widths and heights are in world units; Custom's 0 × 0 marks the preset that is dragged out
// rather than placed.
constexpr std::array<FramePresetInfo, 4> Presets{{
    {FramePresetId::IPhone, "iPhone 15", 393, 852},
    {FramePresetId::Tablet, "Tablet", 820, 1180},
    {FramePresetId::Desktop, "Desktop", 1440, 900},
    {FramePresetId::Custom, "Custom", 0, 0},
}};

// Each row stands at the position of its enum value, so a value finds its row without a search.
template <class Row, std::size_t N, class Key>
constexpr bool inEnumOrder(const std::array<Row, N>& rows, Key Row::*key) {
    // Casts each row's key to its index, so Tools[2] must hold Rectangle, whose value is 2. Any
    // row out of place returns false.
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].*key) != i)
            return false;
    return true;
}
// The build fails if a row is inserted, removed or reordered without matching the enum.
static_assert(inEnumOrder(Tools, &ToolInfo::tool));
static_assert(inEnumOrder(Presets, &FramePresetInfo::preset));

} // namespace

const std::array<ToolInfo, 12>& toolTable() {
    return Tools;
}

const ToolInfo& toolInfo(CanvasTool tool) {
    // Indexes directly by enum value, which is safe because of the order check. `at` throws
    // std::out_of_range for a value cast from an integer of 12 or more.
    return Tools.at(static_cast<std::size_t>(tool));
}

std::string_view toolId(CanvasTool tool) {
    // The view points at a string literal held in a table of static storage, so it stays valid for
    // the whole run.
    return toolInfo(tool).id;
}

const std::array<FramePresetInfo, 4>& framePresetTable() {
    return Presets;
}

const FramePresetInfo& framePresetInfo(FramePresetId preset) {
    // As with toolInfo, values beyond Custom throw std::out_of_range.
    return Presets.at(static_cast<std::size_t>(preset));
}

} // namespace quorvia
