// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"

#include <optional>
#include <string_view>
#include <vector>

namespace quorvia {

// One piece of SVG path data in absolute coordinates, as read by parsePathData. Relative and
// shorthand commands are resolved: H and V are lines, S and quadratic curves are cubics, and an
// elliptical arc carries its centre form. Angles are radians, measured from the x axis towards
// y (clockwise on a y-down screen).
struct PathSegment {
    enum class Kind { Move, Line, Cubic, Arc, Close };
    Kind kind = Kind::Move;
    // Where the segment ends; for Close, the start of the subpath it closes.
    Point end;
    // Cubic only.
    Point control1, control2;
    // Arc only: the ellipse and the part of it drawn, from startAngle over sweepAngle (negative
    // runs against the angle's direction).
    Point centre;
    double radiusX = 0, radiusY = 0, rotation = 0, startAngle = 0, sweepAngle = 0;
};

// The point of an arc segment at `angle` of its ellipse.
Point arcPoint(const PathSegment& arc, double angle);

// Reads SVG path data (the commands M L H V C S Q T A Z, each also relative in lower case, with
// implicit repeats). Empty or blank data is an empty path. None for data that breaks the
// grammar anywhere (an unknown command, a missing or malformed number or flag, data that does
// not start with a move, a number too large to be finite), so a bad string is never half drawn.
// Arcs follow the usual endpoint rules: a zero radius makes a line, radii too small to reach the
// end are scaled up, and an arc ending where it starts is left out.
std::optional<std::vector<PathSegment>> parsePathData(std::string_view data);

} // namespace quorvia
