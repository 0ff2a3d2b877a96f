// SPDX-License-Identifier: MIT
#include "editor/geometry/vector_path.h"

#include "base/number_format.h"
#include "editor/geometry/point_math.h"
#include "editor/geometry/shape_geometry.h"
#include "editor/model/bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvia {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Samples per curved segment: for its bounds, and for its distance.
constexpr int kBoundsSamples = 24;
constexpr int kDistancePieces = 16;

struct Segment {
    Point start;
    Point control1;
    Point control2;
    Point end;
    bool curved = false;

    Point at(double t) const {
        if (!curved)
            return start + (end - start) * t;
        return cubicAt(start, control1, control2, end, t);
    }
};

Segment segmentBetween(const VectorPoint& a, const VectorPoint& b) {
    const Point start{a.x, a.y};
    const Point end{b.x, b.y};
    if (!a.handleOut && !b.handleIn)
        return {start, start, end, end, false};
    return {start, a.handleOut.value_or(start), b.handleIn.value_or(end), end, true};
}

bool closesWithSegment(std::span<const VectorPoint> points, bool closed) {
    return closed && points.size() > 2;
}

// Calls f(segment) for every segment, the closing one last.
template <class F> void forEachSegment(std::span<const VectorPoint> points, bool closed, F&& f) {
    for (std::size_t i = 1; i < points.size(); ++i)
        f(segmentBetween(points[i - 1], points[i]));
    if (closesWithSegment(points, closed))
        f(segmentBetween(points.back(), points.front()));
}

// The squared distance from p to the box of the segment's four control points (0 inside).
double squaredDistanceToControlBox(const Segment& s, Point p) {
    const double minX = std::min({s.start.x, s.control1.x, s.control2.x, s.end.x});
    const double maxX = std::max({s.start.x, s.control1.x, s.control2.x, s.end.x});
    const double minY = std::min({s.start.y, s.control1.y, s.control2.y, s.end.y});
    const double maxY = std::max({s.start.y, s.control1.y, s.control2.y, s.end.y});
    const double dx = std::max({minX - p.x, 0.0, p.x - maxX});
    const double dy = std::max({minY - p.y, 0.0, p.y - maxY});
    return dx * dx + dy * dy;
}

std::span<const VectorPoint> pathOf(const Node& vector) {
    return vector.pathPoints ? std::span<const VectorPoint>(*vector.pathPoints)
                             : std::span<const VectorPoint>();
}

// Signed crossings of the ray from p towards +x by the straight edge a→b; each edge owns its
// lower end and not its upper one, so a ray through a shared vertex counts once.
int edgeWinding(Point a, Point b, Point p) {
    const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    if (a.y <= p.y) {
        if (b.y > p.y && side > 0)
            return 1;
    } else if (b.y <= p.y && side < 0) {
        return -1;
    }
    return 0;
}

// The same for a cubic curve, splitting it until each piece lies wholly on one side of p
// (where its chord crosses the ray exactly as the curve does) or is too small to matter.
int cubicWinding(Point a, Point c1, Point c2, Point b, Point p, int depth) {
    const double minY = std::min({a.y, c1.y, c2.y, b.y});
    const double maxY = std::max({a.y, c1.y, c2.y, b.y});
    if (p.y < minY || p.y > maxY)
        return 0;
    const double minX = std::min({a.x, c1.x, c2.x, b.x});
    const double maxX = std::max({a.x, c1.x, c2.x, b.x});
    if (maxX < p.x)
        return 0;
    const bool tiny = maxX - minX < 1e-9 && maxY - minY < 1e-9;
    if (minX > p.x || depth == 0 || tiny)
        return edgeWinding(a, b, p);
    const Point ab = (a + c1) * 0.5;
    const Point bc = (c1 + c2) * 0.5;
    const Point cd = (c2 + b) * 0.5;
    const Point abc = (ab + bc) * 0.5;
    const Point bcd = (bc + cd) * 0.5;
    const Point mid = (abc + bcd) * 0.5;
    return cubicWinding(a, ab, abc, mid, p, depth - 1) +
           cubicWinding(mid, bcd, cd, b, p, depth - 1);
}

VectorPoint mapPoint(const VectorPoint& point, auto&& f) {
    VectorPoint out = point;
    const Point moved = f(Point{point.x, point.y});
    out.x = moved.x;
    out.y = moved.y;
    if (point.handleIn)
        out.handleIn = f(*point.handleIn);
    if (point.handleOut)
        out.handleOut = f(*point.handleOut);
    return out;
}

std::vector<VectorPoint> mapPoints(std::span<const VectorPoint> points, auto&& f) {
    std::vector<VectorPoint> out;
    out.reserve(points.size());
    for (const auto& point : points)
        out.push_back(mapPoint(point, f));
    return out;
}

} // namespace

Point segmentPoint(const VectorPoint& a, const VectorPoint& b, double t) {
    return segmentBetween(a, b).at(t);
}

void buildPath(PathSink& sink, std::span<const VectorPoint> points, bool closed) {
    if (points.empty())
        return;
    sink.moveTo({points.front().x, points.front().y});
    forEachSegment(points, closed, [&](const Segment& s) {
        if (s.curved)
            sink.cubicTo(s.control1, s.control2, s.end);
        else
            sink.lineTo(s.end);
    });
    if (closesWithSegment(points, closed))
        sink.close();
}

namespace {

// The smallest and largest coordinates of the points taken so far.
struct PointBox {
    double minX = kInfinity, minY = kInfinity, maxX = -kInfinity, maxY = -kInfinity;
    // x − x is 0 for every finite x and NaN otherwise, so this stays 0 exactly while every
    // point taken is finite: the finiteness check rides along with the box in one pass.
    double nonFinite = 0;
    void take(Point p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
        nonFinite += (p.x - p.x) + (p.y - p.y);
    }
    bool allFinite() const { return nonFinite == 0; }
};

} // namespace

std::optional<Bounds> pathBounds(std::span<const VectorPoint> points, bool closed, double margin) {
    if (points.size() < 2 || !isFinitePath(points))
        return std::nullopt;
    PointBox box;
    forEachSegment(points, closed, [&](const Segment& s) {
        box.take(s.start);
        const int samples = s.curved ? kBoundsSamples : 1;
        for (int k = 1; k <= samples; ++k)
            box.take(s.at(static_cast<double>(k) / samples));
    });
    return Bounds{box.minX - margin, box.minY - margin,
                  std::max(box.maxX - box.minX + 2 * margin, 1.0),
                  std::max(box.maxY - box.minY + 2 * margin, 1.0)};
}

std::string pathToSvgData(std::span<const VectorPoint> points, bool closed) {
    if (points.empty())
        return {};
    std::string out = "M " + formatNumber(points.front().x) + ' ' + formatNumber(points.front().y);
    const auto put = [&](Point p) {
        out += ' ';
        out += formatNumber(p.x);
        out += ' ';
        out += formatNumber(p.y);
    };
    forEachSegment(points, closed, [&](const Segment& s) {
        if (s.curved) {
            out += " C";
            put(s.control1);
            put(s.control2);
        } else {
            out += " L";
        }
        put(s.end);
    });
    if (closesWithSegment(points, closed))
        out += " Z";
    return out;
}

double strokeHitTolerance(const Node& node) {
    const double width = node.strokeWidth.value_or(2);
    return std::isfinite(width) ? std::max(6.0, width + 4) : 6.0;
}

double pathDistance(const Node& vector, Point localPoint) {
    const auto points = pathOf(vector);
    if (points.empty() || !isFinitePoint(localPoint))
        return kInfinity;
    const double tolerance = strokeHitTolerance(vector);

    // The path lies within the box of its points and handles (a Bézier curve stays inside its
    // control polygon), so a point farther than the tolerance from that box is neither near the
    // stroke nor inside. This keeps picking among many vectors cheap.
    PointBox box;
    for (const auto& p : points) {
        box.take({p.x, p.y});
        if (p.handleIn)
            box.take(*p.handleIn);
        if (p.handleOut)
            box.take(*p.handleOut);
    }
    if (!box.allFinite() || localPoint.x < box.minX - tolerance ||
        localPoint.x > box.maxX + tolerance || localPoint.y < box.minY - tolerance ||
        localPoint.y > box.maxY + tolerance)
        return kInfinity;

    double nearest = kInfinity;
    forEachSegment(points, vector.closed.value_or(false), [&](const Segment& s) {
        if (!s.curved) {
            nearest = std::min(nearest, segmentDistance(localPoint, s.start, s.end));
            return;
        }
        // The curve and its chords lie within the box of its four control points: a segment
        // whose box is farther than what is already found, or than the tolerance, cannot matter.
        const double limit = std::min(nearest, tolerance);
        if (squaredDistanceToControlBox(s, localPoint) > limit * limit)
            return;
        Point previous = s.start;
        for (int k = 1; k <= kDistancePieces; ++k) {
            const Point next = s.at(static_cast<double>(k) / kDistancePieces);
            nearest = std::min(nearest, segmentDistance(localPoint, previous, next));
            previous = next;
        }
    });
    if (pathContains(vector, localPoint))
        return 0;
    return nearest <= tolerance ? nearest : kInfinity;
}

bool pathContains(const Node& vector, Point localPoint) {
    const auto points = pathOf(vector);
    // A path from an untrusted file may hold NaN or infinite coordinates; such a path has no
    // well-defined outline and is never hit.
    if (!closesWithSegment(points, vector.closed.value_or(false)) || !isFinitePoint(localPoint) ||
        !isFinitePath(points))
        return false;
    // Deep enough to split a curve far below any visible size.
    constexpr int kMaxSplits = 32;
    int winding = 0;
    forEachSegment(points, true, [&](const Segment& s) {
        winding +=
            s.curved ? cubicWinding(s.start, s.control1, s.control2, s.end, localPoint, kMaxSplits)
                     : edgeWinding(s.start, s.end, localPoint);
    });
    return winding != 0;
}

void normalizeVectorBoundsInPlace(Node& vector) {
    const double margin = vector.strokeWidth.value_or(2) / 2;
    const auto box = pathBounds(pathOf(vector), vector.closed.value_or(false), margin);
    if (!box || !isFiniteBounds(*box))
        return;
    // A box fitted earlier comes out again only up to rounding (the curve samples are
    // recomputed); shifting by that noise would change the stored digits on every re-fit.
    const double noise = 1e-9 * (1 + std::max(std::abs(box->width), std::abs(box->height)));
    const auto near = [&](std::optional<double> stored, double fitted) {
        return stored && std::abs(*stored - fitted) <= noise;
    };
    if (near(0, box->x) && near(0, box->y)) {
        if (!near(vector.width, box->width))
            vector.width = box->width;
        if (!near(vector.height, box->height))
            vector.height = box->height;
        return;
    }
    vector.x += box->x;
    vector.y += box->y;
    vector.width = box->width;
    vector.height = box->height;
    vector.pathPoints = pointsRelativeTo(*vector.pathPoints, {box->x, box->y});
}

Node normalizeVectorBounds(const Node& vector) {
    Node out = vector;
    normalizeVectorBoundsInPlace(out);
    return out;
}

std::vector<VectorPoint> translateVectorPoints(std::span<const VectorPoint> points, double dx,
                                               double dy) {
    return mapPoints(points, [&](Point p) { return Point{p.x + dx, p.y + dy}; });
}

std::vector<VectorPoint> scaleVectorPoints(std::span<const VectorPoint> points, Point anchor,
                                           double sx, double sy) {
    return mapPoints(points, [&](Point p) {
        return Point{anchor.x + (p.x - anchor.x) * sx, anchor.y + (p.y - anchor.y) * sy};
    });
}

std::vector<VectorPoint> pointsRelativeTo(std::span<const VectorPoint> points, Point origin) {
    return mapPoints(points, [&](Point p) { return p - origin; });
}

std::vector<VectorPoint> copyPoints(std::span<const VectorPoint> points) {
    return {points.begin(), points.end()};
}

VectorPoint setHandles(const VectorPoint& point, Point handle) {
    VectorPoint out = point;
    const Point at{point.x, point.y};
    out.handleOut = handle;
    out.handleIn = at - (handle - at);
    return out;
}

VectorPoint stripHandles(const VectorPoint& point) {
    return {point.x, point.y, {}, {}};
}

bool closesPath(std::span<const VectorPoint> points, Point q, double radius) {
    if (points.size() < 3)
        return false;
    return distance(q, {points.front().x, points.front().y}) <= radius;
}

} // namespace quorvia
