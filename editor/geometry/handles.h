// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

#include <array>
#include <optional>

namespace quorvia {

// Where a node's transform handles sit, in world units, turned with the node about its box
// centre: the eight resize handles nw, n, ne, e, se, s, sw, w, and the rotation handle 28 units
// above the top centre. None for lines, texts, pages and nodes without a finite box.
struct TransformHandlePoints {
    std::array<Point, 8> resize;
    Point rotation;
};
inline constexpr double kRotationHandleDistance = 28;
std::optional<TransformHandlePoints> transformHandlePoints(const Node& node);

} // namespace quorvia
