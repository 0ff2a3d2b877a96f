// SPDX-License-Identifier: MIT
#pragma once

#include "editor/geometry/path_data.h"
#include "editor/model/geometry_types.h"

#include <cstddef>
#include <span>
#include <vector>

namespace quorvia {

// Length along parsed path data: what is drawn counts (lines, curves, arcs and the closing line
// of a close); a move to another subpath adds nothing. Curves and arcs are measured on a fine
// polyline, well under a hundredth of a unit off for drawings of icon size.

// The total drawn length; infinity or NaN when the path's numbers overflow.
double pathLength(std::span<const PathSegment> segments);

// The points at equal steps of length along the path: n + 1 of them at lengths L × k / n
// (k = 0 … n), so the first is where the path starts and the last where it ends, with
// n = max(minimumSteps, ceil(L / spacing)), and n never above MaxPathSteps so that no path can
// ask for unbounded memory. Empty when the length is 0 or not finite.
inline constexpr std::size_t MaxPathSteps = 1 << 16;
std::vector<Point> pointsAtEqualLength(std::span<const PathSegment> segments, double spacing,
                                       std::size_t minimumSteps);

} // namespace quorvia
