// SPDX-License-Identifier: MIT
#include "editor/render/painter_paths.h"

#include "editor/geometry/lines.h"
#include "editor/geometry/vector_path.h"
#include "editor/model/bounds.h"

#include <algorithm>
#include <cmath>

namespace quorvia {
namespace {

// Forwards the drawing commands that buildPath issues to a QPainterPath, converting each Point. It
// holds only a reference, so it is used only while its path lives, within vectorPath.
class QtPathSink final : public PathSink {
public:
    explicit QtPathSink(QPainterPath& path) : path_(path) {}
    void moveTo(Point p) override { path_.moveTo(toQPointF(p)); }
    void lineTo(Point p) override { path_.lineTo(toQPointF(p)); }
    void cubicTo(Point c1, Point c2, Point end) override {
        path_.cubicTo(toQPointF(c1), toQPointF(c2), toQPointF(end));
    }
    void close() override { path_.closeSubpath(); }

private:
    QPainterPath& path_;
};

} // namespace

// A negative width moves x to the other edge: x 10 with width -4 becomes x 6 with width 4. Zero
// sizes are left as they are.
Bounds normalizedBox(const Bounds& box) {
    Bounds out = box;
    if (out.width < 0) {
        out.x += out.width;
        out.width = -out.width;
    }
    if (out.height < 0) {
        out.y += out.height;
        out.height = -out.height;
    }
    return out;
}

double clampedCornerRadius(const Bounds& box, double cornerRadius) {
    const Bounds b = normalizedBox(box);
    // The radius is capped at half the smaller side, so a 100 by 40 box with radius 30 gets 20. A
    // negative result becomes 0.
    return std::max(0.0, std::min({finiteOr(cornerRadius, 0), b.width / 2, b.height / 2}));
}

QPainterPath roundedRectPath(const Bounds& rawBox, double cornerRadius) {
    const Bounds b = normalizedBox(rawBox);
    const double r = clampedCornerRadius(rawBox, cornerRadius);
    const double right = b.x + b.width;
    const double bottom = b.y + b.height;
    QPainterPath path;
    // With no radius a plain rectangle is returned.
    if (r == 0) {
        path.addRect(QRectF(b.x, b.y, b.width, b.height));
        return path;
    }
    // The path runs clockwise on screen from the end of the top-left corner. Each corner is a
    // quadratic curve whose control point is the box corner itself. At the largest radius the
    // straight edges have zero length.
    path.moveTo(b.x + r, b.y);
    path.lineTo(right - r, b.y);
    path.quadTo(right, b.y, right, b.y + r);
    path.lineTo(right, bottom - r);
    path.quadTo(right, bottom, right - r, bottom);
    path.lineTo(b.x + r, bottom);
    path.quadTo(b.x, bottom, b.x, bottom - r);
    path.lineTo(b.x, b.y + r);
    path.quadTo(b.x, b.y, b.x + r, b.y);
    path.closeSubpath();
    return path;
}

QPainterPath polygonPath(std::span<const Point> vertices) {
    QPainterPath path;
    // An empty span gives an empty path. closeSubpath joins the last vertex back to the first, so
    // the start need not be repeated.
    if (vertices.empty())
        return path;
    path.moveTo(toQPointF(vertices.front()));
    for (const Point& p : vertices.subspan(1))
        path.lineTo(toQPointF(p));
    path.closeSubpath();
    return path;
}

QPainterPath vectorPath(std::span<const VectorPoint> points, bool closed) {
    QPainterPath path;
    // Non-zero winding, as the hit test counts inside: a self-crossing path has no holes.
    path.setFillRule(Qt::WindingFill);
    QtPathSink sink(path);
    // buildPath turns the points into moveTo, lineTo, cubicTo and close calls on the sink, which
    // write straight into path.
    buildPath(sink, points, closed);
    return path;
}

QPainterPath linePath(const Node& line) {
    const LineEnds ends = storedLineEnds(line);
    // The path stays open, since a line is stroked and never closed.
    QPainterPath path(toQPointF(ends.start));
    if (isCurvedLine(line))
        path.quadTo(toQPointF(curveControlPoint(line)), toQPointF(ends.end));
    else
        path.lineTo(toQPointF(ends.end));
    return path;
}

} // namespace quorvia
