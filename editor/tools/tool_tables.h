// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quorvia {

// The canvas tools, in toolbar order. The canvas never picks one itself: the interface chooses
// it and it stays active after it has made something.
enum class CanvasTool : std::uint8_t {
    Move,
    Frame,
    Rectangle,
    Ellipse,
    Triangle,
    Polygon,
    Star,
    Pen,
    Line,
    Text,
    Hand,
    Scale,
};

// A tool as the interface names and shows it. `key` is the one key that picks it (upper case
// for letters); `icon` is the resource path of its toolbar icon.
struct ToolInfo {
    CanvasTool tool;
    std::string_view id;
    std::string_view label;
    char key;
    std::string_view icon;
};

// Every tool once, in toolbar order.
const std::array<ToolInfo, 12>& toolTable();
const ToolInfo& toolInfo(CanvasTool tool);
// "move", "frame", …: the tool's value in the interface's state.
std::string_view toolId(CanvasTool tool);

// The frame tool's presets, in picker order. Custom drags a frame out instead of placing one.
enum class FramePresetId : std::uint8_t { IPhone, Tablet, Desktop, Custom };

// A preset as the picker names it and the frame tool places it; sizes in world units, 0 for
// Custom.
struct FramePresetInfo {
    FramePresetId preset;
    std::string_view name;
    double width;
    double height;
};

// Every preset once, in picker order.
const std::array<FramePresetInfo, 4>& framePresetTable();
const FramePresetInfo& framePresetInfo(FramePresetId preset);

} // namespace quorvia
