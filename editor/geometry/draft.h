// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvia {

// The shapes the drawing tools make.
enum class ShapeKind : std::uint8_t { Frame, Rectangle, Ellipse, Triangle, Polygon, Star, Line };

std::string_view shapeKindName(ShapeKind kind);
std::optional<ShapeKind> parseShapeKind(std::string_view name);

// The shape being dragged out with a drawing tool, in world units. Width and height may be
// negative (the drag went left or up); lines also carry their end point.
struct DraftShape {
    ShapeKind kind = ShapeKind::Rectangle;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::optional<double> x2;
    std::optional<double> y2;

    bool operator==(const DraftShape&) const = default;
};

// The unfinished path of the pen tool: its points in world units and where the pointer is now.
struct PenPreview {
    std::vector<VectorPoint> points;
    Point pointer;
};

} // namespace quorvia
