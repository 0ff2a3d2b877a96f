// SPDX-License-Identifier: MIT
#include "editor/geometry/point_math.h"

#include "editor/model/bounds.h"
#include "editor/model/model.h"
#include "editor/model/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvia {

// hypot avoids overflowing when it squares large differences.
double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Projects p onto the line, clamps the parameter to the segment, and measures to that point: p
// (1,1), a (0,0), b (2,0) gives t = 0.5 and distance 1.
double segmentDistance(Point p, Point a, Point b) {
    const Point d = b - a;
    const double lengthSquared = d.x * d.x + d.y * d.y;
    if (lengthSquared == 0)
        return distance(p, a);
    if (std::isfinite(lengthSquared)) {
        const double t =
            std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / lengthSquared, 0.0, 1.0);
        return distance(p, a + d * t);
    }
    // Past about 1e154 units the squared length overflows. Halved differences cannot, and
    // dividing them by their largest component keeps the projection in range.
    const Point half = b * 0.5 - a * 0.5;
    const double scale = std::max(std::fabs(half.x), std::fabs(half.y));
    const Point u = half * (1 / scale);
    const Point q = (p * 0.5 - a * 0.5) * (1 / scale);
    const double t = std::clamp((q.x * u.x + q.y * u.y) / (u.x * u.x + u.y * u.y), 0.0, 1.0);
    return distance(p, a * (1 - t) + b * t);
}

Point rotatePoint(Point p, Point centre, double degrees) {
    // A zero turn returns p exactly, with no rounding from cos and sin.
    if (degrees == 0)
        return p;
    const double radians = degrees * std::numbers::pi / 180;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const Point d = p - centre;
    return {centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c};
}

// The fallback reads x and y directly, for nodes with no box.
Point nodeCentre(const Node& node) {
    const auto box = getNodeBounds(node);
    if (!box)
        return {node.x, node.y};
    return {box->x + box->width / 2, box->y + box->height / 2};
}

} // namespace quorvia
