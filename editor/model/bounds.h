// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

#include <optional>

namespace quorvia {

// The axis-aligned box used for grouping, alignment, marquee selection, pasting and fitting;
// rotation is ignored. None for pages. A line spans its two ends and is at least 1 wide and
// 1 tall; a text is at least 1 wide and one line tall (fontSize × lineHeight, with 32 and 1.2
// standing in for missing values); any other node is its x, y, width, height (missing
// size: 0).
std::optional<Bounds> getNodeBounds(const Node& node);

// True when every coordinate of the box is a finite number.
bool isFiniteBounds(const Bounds& box);

} // namespace quorvia
