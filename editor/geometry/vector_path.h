// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvia {

// Vector paths. Points and handles are in the node's local space (relative to its x, y); a
// handle is a position, not an offset. The segment from a to b is a cubic Bézier curve when a
// has a handleOut or b a handleIn (a missing one stands at its own point), else a straight line.
// A closed path with 3 or more points has one more segment, from the last point to the first.

// The point at t (0..1) of the segment from a to b.
Point segmentPoint(const VectorPoint& a, const VectorPoint& b, double t);

// Receives an outline one command at a time, so the drawing code can build its own path type
// and the SVG writer its text without this core knowing either.
class PathSink {
public:
    virtual ~PathSink() = default;
    virtual void moveTo(Point p) = 0;
    virtual void lineTo(Point p) = 0;
    virtual void cubicTo(Point control1, Point control2, Point end) = 0;
    virtual void close() = 0;
};

// Sends the path to the sink: a move to the first point, a line or cubic per segment, and for a
// closed path of 3 or more points the closing segment and a close. Nothing for an empty list.
void buildPath(PathSink& sink, std::span<const VectorPoint> points, bool closed);

// The box around the path's sampled points (24 samples per curve, the ends of straight
// segments), grown by `margin` on each side and at least 1 wide and 1 tall. None with fewer
// than 2 points (a lone point has no segment) and for a path with a non-finite coordinate.
std::optional<Bounds> pathBounds(std::span<const VectorPoint> points, bool closed, double margin);

// SVG path data: "M x y", then " C c1x c1y c2x c2y x y" or " L x y" per segment, and " Z" after
// the closing segment. Empty text for an empty list.
std::string pathToSvgData(std::span<const VectorPoint> points, bool closed);

// The hit tolerance around a vector's or line's stroke, in world units: max(6, strokeWidth + 4).
double strokeHitTolerance(const Node& node);

// Distance from a local point to the vector's path (curves flattened into 16 pieces): 0 inside a
// closed path, the distance when it is within the stroke tolerance, infinity otherwise.
double pathDistance(const Node& vector, Point localPoint);

// Whether the local point lies inside the closed path by the non-zero winding rule, the rule the
// path is filled with. False for an open path or one of fewer than 3 points; the fill plays no
// part, so an unfilled closed path counts too.
bool pathContains(const Node& vector, Point localPoint);

// The vector with its box re-fitted to the path bounds grown by half the stroke width, and its
// points and handles rebased so those bounds start at the local origin. Unchanged when the path
// has no bounds or they are not finite, and when the box already fits up to rounding, so that
// re-fitting a fitted vector keeps its numbers exactly.
Node normalizeVectorBounds(const Node& vector);
// The same on a record being built, without copying it.
void normalizeVectorBoundsInPlace(Node& vector);

// Point-list operations; each applies alike to a point and to both of its handles.
std::vector<VectorPoint> translateVectorPoints(std::span<const VectorPoint> points, double dx,
                                               double dy);
// a + (p − a) × s on each axis.
std::vector<VectorPoint> scaleVectorPoints(std::span<const VectorPoint> points, Point anchor,
                                           double sx, double sy);
std::vector<VectorPoint> pointsRelativeTo(std::span<const VectorPoint> points, Point origin);
// A copy that shares nothing with the source.
std::vector<VectorPoint> copyPoints(std::span<const VectorPoint> points);

// Pen helpers. setHandles: handleOut at `handle`, handleIn at its mirror image through the point.
VectorPoint setHandles(const VectorPoint& point, Point handle);
VectorPoint stripHandles(const VectorPoint& point);
// Whether q closes the pen path: 3 or more points and q within `radius` of the first.
bool closesPath(std::span<const VectorPoint> points, Point q, double radius);

} // namespace quorvia
