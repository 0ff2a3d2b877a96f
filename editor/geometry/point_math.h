// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"

namespace quorvia {

struct Node;

// Plain vector arithmetic on world points (y grows downwards, angles clockwise on screen).
inline Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
inline Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
inline Point operator*(Point a, double k) {
    return {a.x * k, a.y * k};
}

// The point at parameter t of the cubic Bézier curve p0 → p3 with controls p1 and p2; for any
// point type with + and scaling by a number (world points, Qt's points).
template <class P> P cubicAt(P p0, P p1, P p2, P p3, double t) {
    const double u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

double distance(Point a, Point b);
// Distance from p to the segment a–b; a segment of zero length gives the distance to a.
double segmentDistance(Point p, Point a, Point b);
// `p` turned by `degrees` (clockwise on screen) about `centre`.
Point rotatePoint(Point p, Point centre, double degrees);
// The centre of the node's box, or its (x, y) when it has none.
Point nodeCentre(const Node& node);

} // namespace quorvia
