// SPDX-License-Identifier: MIT
#include "editor/geometry/handles.h"

#include "editor/geometry/point_math.h"
#include "editor/model/bounds.h"

#include <cmath>

namespace quorvia {

std::optional<TransformHandlePoints> transformHandlePoints(const Node& node) {
    // Pages are refused here as well, along with lines and texts.
    if (node.type == NodeType::Line || node.type == NodeType::Text || node.type == NodeType::Page)
        return std::nullopt;
    const auto b = getNodeBounds(node);
    // A non-finite rotation would make every turned point non-finite, so no handles are given.
    if (!b || !isFiniteBounds(*b) || !std::isfinite(node.rotation))
        return std::nullopt;
    const Point centre{b->x + b->width / 2, b->y + b->height / 2};
    const double right = b->x + b->width;
    const double bottom = b->y + b->height;
    // The handles are laid out on the unturned box and then each is turned about its centre, so
    // they follow the rotated outline.
    const auto turn = [&](Point p) { return rotatePoint(p, centre, node.rotation); };
    // The rotation handle is placed above the top centre before turning. For example, an unrotated
    // box at (0, 0), 100 × 50, puts it at (50, -28).
    return TransformHandlePoints{{turn({b->x, b->y}), turn({centre.x, b->y}), turn({right, b->y}),
                                  turn({right, centre.y}), turn({right, bottom}),
                                  turn({centre.x, bottom}), turn({b->x, bottom}),
                                  turn({b->x, centre.y})},
                                 turn({centre.x, b->y - kRotationHandleDistance})};
}

} // namespace quorvia
