// SPDX-License-Identifier: MIT
#include "editor/render/painter_paths.h"

#include "editor/geometry/lines.h"
#include "editor/geometry/vector_path.h"
#include "editor/model/bounds.h"

#include <algorithm>
#include <cmath>

namespace quorvia {
namespace {

QPointF qt(Point p) {
    return {p.x, p.y};
}

class QtPathSink final : public PathSink {
public:
    explicit QtPathSink(QPainterPath& path) : path_(path) {}
    void moveTo(Point p) override { path_.moveTo(qt(p)); }
    void lineTo(Point p) override { path_.lineTo(qt(p)); }
    void cubicTo(Point c1, Point c2, Point end) override { path_.cubicTo(qt(c1), qt(c2), qt(end)); }
    void close() override { path_.closeSubpath(); }

private:
    QPainterPath& path_;
};

} // namespace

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
    return std::max(0.0, std::min({finiteOr(cornerRadius, 0), b.width / 2, b.height / 2}));
}

QPainterPath roundedRectPath(const Bounds& rawBox, double cornerRadius) {
    const Bounds b = normalizedBox(rawBox);
    const double r = clampedCornerRadius(rawBox, cornerRadius);
    const double right = b.x + b.width;
    const double bottom = b.y + b.height;
    QPainterPath path;
    if (r == 0) {
        path.addRect(QRectF(b.x, b.y, b.width, b.height));
        return path;
    }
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
    if (vertices.empty())
        return path;
    path.moveTo(qt(vertices.front()));
    for (const Point& p : vertices.subspan(1))
        path.lineTo(qt(p));
    path.closeSubpath();
    return path;
}

QPainterPath vectorPath(std::span<const VectorPoint> points, bool closed) {
    QPainterPath path;
    QtPathSink sink(path);
    buildPath(sink, points, closed);
    return path;
}

QPainterPath linePath(const Node& line) {
    const LineEnds ends = storedLineEnds(line);
    QPainterPath path(qt(ends.start));
    if (isCurvedLine(line))
        path.quadTo(qt(curveControlPoint(line)), qt(ends.end));
    else
        path.lineTo(qt(ends.end));
    return path;
}

} // namespace quorvia
