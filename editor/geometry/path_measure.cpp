// SPDX-License-Identifier: MIT
#include "editor/geometry/path_measure.h"

#include "editor/geometry/point_math.h"

#include <algorithm>
#include <cmath>

namespace quorvia {
namespace {

// Chords this long follow a curve of radius 1 to within a thousandth of a unit.
constexpr double kChord = 0.05;
// Even a tiny curve gets eight chords, so its shape is kept.
constexpr int kMinPieces = 8;
// Bounds the work for one segment whatever its size.
constexpr int kMaxPieces = 4096;

// A rough length of 1 gives 20 pieces, 0.1 is raised to 8, and 1000 is capped at 4096. A
// non-finite length gets the minimum.
int piecesFor(double roughLength) {
    if (!std::isfinite(roughLength))
        return kMinPieces;
    return static_cast<int>(
        std::clamp(std::ceil(roughLength / kChord), double(kMinPieces), double(kMaxPieces)));
}

Point cubicPoint(Point p0, Point p1, Point p2, Point p3, double t) {
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// The path as a polyline with the length drawn up to each vertex. A move starts a new vertex at
// the same length, so it draws nothing.
struct Polyline {
    // lengths[i] is the drawn length up to vertices[i]; it never decreases.
    std::vector<Point> vertices;
    std::vector<double> lengths;

    void jump(Point p) {
        vertices.push_back(p);
        lengths.push_back(lengths.empty() ? 0 : lengths.back());
    }
    // With no vertex yet, a first point only starts the line at length 0.
    void to(Point p) {
        if (vertices.empty()) {
            jump(p);
            return;
        }
        lengths.push_back(lengths.back() + distance(vertices.back(), p));
        vertices.push_back(p);
    }
};

Polyline flatten(std::span<const PathSegment> segments) {
    Polyline line;
    // The previous segment's end, which is where a curve starts.
    Point current;
    for (const PathSegment& segment : segments) {
        switch (segment.kind) {
        case PathSegment::Kind::Move:
            line.jump(segment.end);
            break;
        case PathSegment::Kind::Line:
        case PathSegment::Kind::Close:
            line.to(segment.end);
            break;
        case PathSegment::Kind::Cubic: {
            // The control polygon is never shorter than the curve, so this does not undercount
            // pieces.
            const double rough = distance(current, segment.control1) +
                                 distance(segment.control1, segment.control2) +
                                 distance(segment.control2, segment.end);
            const int pieces = piecesFor(rough);
            for (int i = 1; i < pieces; ++i)
                line.to(cubicPoint(current, segment.control1, segment.control2, segment.end,
                                   double(i) / pieces));
            line.to(segment.end);
            break;
        }
        case PathSegment::Kind::Arc: {
            // The larger radius times the swept angle is at least the arc's length.
            const double rough =
                std::fabs(segment.sweepAngle) * std::max(segment.radiusX, segment.radiusY);
            const int pieces = piecesFor(rough);
            // The loop stops one piece short and the exact end is appended, so rounding never
            // moves the polyline's last point.
            for (int i = 1; i < pieces; ++i)
                line.to(arcPoint(segment, segment.startAngle + segment.sweepAngle * i / pieces));
            line.to(segment.end);
            break;
        }
        }
        current = segment.end;
    }
    return line;
}

} // namespace

double pathLength(std::span<const PathSegment> segments) {
    const Polyline line = flatten(segments);
    return line.lengths.empty() ? 0 : line.lengths.back();
}

std::vector<Point> pointsAtEqualLength(std::span<const PathSegment> segments, double spacing,
                                       std::size_t minimumSteps) {
    const Polyline line = flatten(segments);
    const double total = line.lengths.empty() ? 0 : line.lengths.back();
    if (!std::isfinite(total) || total <= 0 || !(spacing > 0))
        return {};
    // Total 10, spacing 3, minimum 8: 4 steps are wanted, 8 are taken, and 9 points fall at
    // lengths 0, 1.25, … 10.
    const double wanted = std::ceil(total / spacing);
    const std::size_t steps = std::clamp(
        std::max(static_cast<std::size_t>(std::min(wanted, double(MaxPathSteps))), minimumSteps),
        std::size_t{1}, MaxPathSteps);

    std::vector<Point> points;
    points.reserve(steps + 1);
    // A positive total needs at least two vertices, so indexing piece - 1 is always valid.
    std::size_t piece = 1;
    for (std::size_t k = 0; k <= steps; ++k) {
        const double at = total * double(k) / double(steps);
        // The vertex that reaches this length; lengths only grow, so the search goes forward.
        while (piece + 1 < line.lengths.size() && line.lengths[piece] < at)
            ++piece;
        const double before = line.lengths[piece - 1];
        const double span = line.lengths[piece] - before;
        // A zero span comes from a move, which adds no length; t = 1 takes the later vertex.
        const double t = span > 0 ? std::clamp((at - before) / span, 0.0, 1.0) : 1.0;
        const Point a = line.vertices[piece - 1];
        const Point b = line.vertices[piece];
        points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
    // When the path opens with zero-length moves, the length 0 would land on a later vertex; the
    // first point is pinned to the very first one.
    points.front() = line.vertices.front();
    return points;
}

} // namespace quorvia
