// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The host's mirror of the canvas: everything a native renderer needs to draw the scene, as the
// window last pushed it. Plain values; decoding lives in scene_decode.h, picking in scene_index.h.
namespace quorvia::host {

struct Camera {
    double x = 0;
    double y = 0;
    double zoom = 1;
};

// A rectangle in window (viewport) or world (marquee, selection box) coordinates.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

enum class SnapAxis { X, Y };

struct SnapGuide {
    SnapAxis axis = SnapAxis::X;
    double value = 0;
    double from = 0;
    double to = 0;
};

struct HandlePoint {
    double x = 0;
    double y = 0;
};

struct TransformHandles {
    HandlePoint nw, n, ne, e, se, s, sw, w;
    std::optional<HandlePoint> rotation;
};

enum class DraftKind { Frame, Rectangle, Ellipse, Line };

// The shape being drawn with a tool. A line uses x2/y2; the others width/height.
struct DraftShape {
    DraftKind kind = DraftKind::Rectangle;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double x2 = 0;
    double y2 = 0;
};

struct FillGradient {
    std::string start;
    std::string end;
    double angle = 0;
};

enum class RenderNodeType { Frame, Rectangle, Ellipse, Line, Text };

// One drawable node. The members a type has are listed in the decoder's field table of that
// type; the others keep their defaults (a line has x2/y2 instead of width/height, only a frame
// has a name, and so on).
struct RenderNode {
    RenderNodeType type = RenderNodeType::Rectangle;
    std::string id;
    std::string name;
    bool visible = true;
    bool locked = false;
    std::int32_t sortOrder = 0;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double x2 = 0;
    double y2 = 0;
    double rotation = 0;
    double opacity = 1;
    std::string fill;
    std::optional<FillGradient> fillGradient;
    std::string stroke;
    double strokeWidth = 0;
    double cornerRadius = 0;
};

// The whole drawable state of the canvas; the defaults are the mirror before any sync.
struct CanvasSyncPayload {
    std::vector<RenderNode> nodes;
    Camera camera;
    Rect viewport{0, 0, 1, 1};
    std::vector<std::string> selectedIds;
    std::optional<DraftShape> draft;
    std::optional<Rect> marquee;
    std::vector<SnapGuide> snapGuides;
    bool showPixelGrid = false;
    bool showHandles = true;
    std::optional<TransformHandles> handles;
    std::optional<Rect> selectionBounds;
    std::uint32_t windowWidth = 1;
    std::uint32_t windowHeight = 1;
};

} // namespace quorvia::host
