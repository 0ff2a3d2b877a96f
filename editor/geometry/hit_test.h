// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

namespace quorvia {

// Whether a world point hits the node as it would be clicked. Rotation is ignored (the unrotated
// shape is tested) and tolerances are world units, whatever the zoom. Hidden, locked and page
// nodes, nodes without a box and anything with non-finite numbers are never hit.
//  - box types (frame, group, rectangle, image, text, instance): inside the box, edges included;
//  - ellipse: inside the inscribed ellipse (never when flat);
//  - polygon, star: inside the outline by the even-odd rule, no stroke tolerance;
//  - vector: near the stroke, or inside when closed, filled or not;
//  - line: within max(6, strokeWidth + 4) of the line as drawn.
bool hitTestNode(const Node& node, Point worldPoint);

} // namespace quorvia
