// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

#include <cmath>
#include <optional>
#include <span>

namespace quorvia {

// The axis-aligned box used for grouping, alignment, marquee selection, pasting and fitting;
// rotation is ignored. None for pages. A line spans its two ends and is at least 1 wide and
// 1 tall; a text is at least 1 wide and one line tall (fontSize × lineHeight, with 32 and 1.2
// standing in for missing values); any other node is its x, y, width, height (missing
// size: 0).
std::optional<Bounds> getNodeBounds(const Node& node);

// Numbers read from a file may be NaN or infinite; these tell which can be computed with.
inline double finiteOr(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}
inline bool isFinitePoint(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}
// True when every coordinate of the box is a finite number.
inline bool isFiniteBounds(const Bounds& box) {
    return std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) &&
           std::isfinite(box.height);
}
// True when every point of the path and every handle it has is finite.
bool isFinitePath(std::span<const VectorPoint> points);

} // namespace quorvia
