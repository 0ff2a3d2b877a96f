// SPDX-License-Identifier: MIT
#include "editor/canvas/view_clip.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <optional>

namespace quorvia {
namespace {

// Stroke outlines follow curves to within this many device pixels.
constexpr double kFlatness = 0.25;
// Flattening for cut outlines runs at this many times the device scale.
constexpr double kFlattenScale = 16;
// Outlines this many device pixels wide or tall are always cut, smaller ones never. The choice
// depends on the outline alone, not on the area drawn, so a tile and a whole view draw every
// outline the same way and their pixels agree.
constexpr double kCutPixels = 1024;

// Cuts the polygon to the side of one edge where `inside` holds; `cross` finds where a segment
// meets the edge.
template <class Inside, class Cross>
QPolygonF cutByEdge(const QPolygonF& in, Inside inside, Cross cross) {
    QPolygonF out;
    if (in.isEmpty())
        return out;
    out.reserve(in.size() + 4);
    QPointF previous = in.back();
    bool previousInside = inside(previous);
    for (const QPointF& current : in) {
        const bool currentInside = inside(current);
        if (currentInside != previousInside)
            out.append(cross(previous, current));
        if (currentInside)
            out.append(current);
        previous = current;
        previousInside = currentInside;
    }
    return out;
}

QPointF atX(QPointF a, QPointF b, double x) {
    const double t = (x - a.x()) / (b.x() - a.x());
    return {x, a.y() + (b.y() - a.y()) * t};
}

QPointF atY(QPointF a, QPointF b, double y) {
    const double t = (y - a.y()) / (b.y() - a.y());
    return {a.x() + (b.x() - a.x()) * t, y};
}

bool cutWanted(const QRectF& box) {
    return !(box.width() < kCutPixels && box.height() < kCutPixels);
}

bool overlaps(const QRectF& a, const QRectF& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() &&
           b.top() <= a.bottom();
}

// The dashes of a dashed pen along the path, one open subpath each, in the path's units;
// `scale` is device pixels per unit. None when the pattern cannot be laid out here: it has no
// length, or it is so fine that there would be more dashes than pixels to show them.
std::optional<QPainterPath> dashesOf(const QPainterPath& path, const QPen& pen, double scale) {
    constexpr double kMaxDashes = 20000;
    const QList<qreal> pattern = pen.dashPattern();
    const double width = pen.widthF();
    double period = 0;
    for (const qreal length : pattern) {
        if (!(length >= 0) || !std::isfinite(length))
            return std::nullopt;
        period += length * width;
    }
    if (pattern.size() % 2 != 0 || !(period > 0) || !(scale > 0) || !std::isfinite(scale))
        return std::nullopt;
    // Curves are followed as finely as a cut outline follows them.
    const QTransform fine = QTransform::fromScale(scale * kFlattenScale, scale * kFlattenScale);
    const QTransform back = fine.inverted();
    const QList<QPolygonF> polygons = path.toSubpathPolygons(fine);
    double length = 0;
    for (const QPolygonF& polygon : polygons)
        for (qsizetype i = 1; i < polygon.size(); ++i)
            length += QLineF(polygon[i - 1], polygon[i]).length();
    length /= scale * kFlattenScale;
    if (!std::isfinite(length) || length / period * pattern.size() > kMaxDashes)
        return std::nullopt;

    QPainterPath dashes;
    for (const QPolygonF& fineLine : polygons) {
        const QPolygonF line = back.map(fineLine);
        if (line.isEmpty())
            continue;
        qsizetype index = 0;
        double left = pattern[0] * width; // of the current dash or gap
        bool on = true;
        dashes.moveTo(line[0]);
        for (qsizetype i = 1; i < line.size(); ++i) {
            const QPointF a = line[i - 1];
            const QPointF b = line[i];
            const double segment = QLineF(a, b).length();
            double at = 0;
            while (segment - at > left) {
                at += left;
                const QPointF p = a + (b - a) * (at / segment);
                if (on)
                    dashes.lineTo(p);
                else
                    dashes.moveTo(p);
                on = !on;
                index = (index + 1) % pattern.size();
                left = pattern[index] * width;
            }
            left -= segment - at;
            if (on)
                dashes.lineTo(b);
        }
    }
    return dashes;
}

} // namespace

QPolygonF clipPolygon(const QPolygonF& polygon, const QRectF& rect) {
    const double left = rect.left(), right = rect.right(), top = rect.top(), bottom = rect.bottom();
    QPolygonF out = cutByEdge(
        polygon, [&](QPointF p) { return p.x() >= left; },
        [&](QPointF a, QPointF b) { return atX(a, b, left); });
    out = cutByEdge(
        out, [&](QPointF p) { return p.x() <= right; },
        [&](QPointF a, QPointF b) { return atX(a, b, right); });
    out = cutByEdge(
        out, [&](QPointF p) { return p.y() >= top; },
        [&](QPointF a, QPointF b) { return atY(a, b, top); });
    return cutByEdge(
        out, [&](QPointF p) { return p.y() <= bottom; },
        [&](QPointF a, QPointF b) { return atY(a, b, bottom); });
}

void fillInView(QPainter& painter, const QPainterPath& path, const QBrush& brush,
                const QRectF& limit) {
    const QTransform world = painter.worldTransform();
    const QRectF box = world.mapRect(path.controlPointRect());
    if (!overlaps(limit, box))
        return;
    if (!cutWanted(box)) {
        painter.fillPath(path, brush);
        return;
    }
    // Curves are flattened at a finer scale than Qt's own half pixel, so the cut outline is
    // drawn as the curve itself would be.
    const QTransform fine = world * QTransform::fromScale(kFlattenScale, kFlattenScale);
    const QTransform back = QTransform::fromScale(1 / kFlattenScale, 1 / kFlattenScale);
    QPainterPath cut;
    cut.setFillRule(path.fillRule());
    for (const QPolygonF& polygon : path.toSubpathPolygons(fine)) {
        const QPolygonF inside = clipPolygon(back.map(polygon), limit);
        if (inside.size() >= 3)
            cut.addPolygon(inside);
    }
    QBrush deviceBrush(brush);
    if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush)
        deviceBrush.setTransform(brush.transform() * world);
    painter.setWorldTransform(QTransform());
    painter.fillPath(cut, deviceBrush);
    painter.setWorldTransform(world);
}

void fillRectInView(QPainter& painter, const QRectF& rect, const QBrush& brush,
                    const QRectF& limit) {
    const QTransform world = painter.worldTransform();
    if (world.type() > QTransform::TxScale) {
        QPainterPath path;
        path.addRect(rect);
        fillInView(painter, path, brush, limit);
        return;
    }
    const QRectF box = world.mapRect(rect);
    if (!overlaps(limit, box))
        return;
    if (!cutWanted(box)) {
        painter.fillRect(rect, brush);
        return;
    }
    const QRectF shown = box.intersected(limit);
    if (shown.isEmpty())
        return;
    QBrush deviceBrush(brush);
    if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush)
        deviceBrush.setTransform(brush.transform() * world);
    painter.setWorldTransform(QTransform());
    painter.fillRect(shown, deviceBrush);
    painter.setWorldTransform(world);
}

void strokeInView(QPainter& painter, const QPainterPath& path, const QPen& pen,
                  const QRectF& limit) {
    const QTransform world = painter.worldTransform();
    const double width = pen.widthF();
    const bool mitred = pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin;
    const double reach = width / 2 *
                         std::max({1.0, mitred ? pen.miterLimit() * 2 : 1.0,
                                   pen.capStyle() == Qt::SquareCap ? 1.5 : 1.0});
    const QRectF box =
        world.mapRect(path.controlPointRect().adjusted(-reach, -reach, reach, reach));
    if (!overlaps(limit, box))
        return;
    const double scale = std::sqrt(std::fabs(world.determinant()));
    if (!cutWanted(box)) {
        if (pen.style() == Qt::SolidLine) {
            painter.strokePath(path, pen);
            return;
        }
        // Qt lays dashes out afresh within each area it draws into, so a pattern would start
        // over at every tile: the dashes are laid out here along the whole path, then stroked.
        if (const auto dashes = dashesOf(path, pen, scale)) {
            QPen solid(pen);
            solid.setStyle(Qt::SolidLine);
            painter.strokePath(*dashes, solid);
            return;
        }
    }
    // Cut outlines need the stroke's outline; it keeps the whole path's dash pattern too.
    QPainterPathStroker stroker(pen);
    if (scale > 0 && std::isfinite(scale))
        stroker.setCurveThreshold(kFlatness / scale);
    fillInView(painter, stroker.createStroke(path), pen.brush(), limit);
}

} // namespace quorvia
