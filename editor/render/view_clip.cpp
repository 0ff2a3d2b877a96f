// SPDX-License-Identifier: MIT
#include "editor/render/view_clip.h"

#include "editor/geometry/point_math.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace quorvia {
namespace {

// Stroke outlines follow curves to within this many device pixels.
constexpr double kFlatness = 0.25;
// Flattening for cut outlines runs at this many times the device scale.
constexpr double kFlattenScale = 4;
// Outlines this many device pixels wide or tall are always cut, smaller ones never. The choice
// depends on the outline alone, not on the area drawn, so a tile and a whole view draw every
// outline the same way and their pixels agree.
constexpr double kCutPixels = 1024;
// Stands for "everywhere" where a transform cannot be turned around.
constexpr double kHuge = 1e300;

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
// `scale` is device pixels per unit. The pattern starts the pen's dash offset into itself.
// Dashes on parts of the path wholly outside `keep` (in the path's units) are left out; their
// place in the pattern still counts. None when the pattern cannot be laid out here: it has no
// length, or it is so fine that there would be more dashes than pixels to show them.
std::optional<QPainterPath> dashesOf(const QPainterPath& path, const QPen& pen, double scale,
                                     const QRectF& keep) {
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

    double offset = std::fmod(pen.dashOffset() * width, period);
    if (!std::isfinite(offset))
        offset = 0;
    if (offset < 0)
        offset += period;

    QPainterPath dashes;
    for (const QPolygonF& fineLine : polygons) {
        const QPolygonF line = back.map(fineLine);
        if (line.isEmpty())
            continue;
        qsizetype index = 0;
        double left = pattern[0] * width; // of the current dash or gap
        bool on = true;
        const auto step = [&] {
            on = !on;
            index = (index + 1) % pattern.size();
            left = pattern[index] * width;
        };
        for (double skip = offset; skip > 0;) {
            if (skip < left) {
                left -= skip;
                break;
            }
            skip -= left;
            step();
        }
        dashes.moveTo(line[0]);
        for (qsizetype i = 1; i < line.size(); ++i) {
            const QPointF a = line[i - 1];
            const QPointF b = line[i];
            const double segment = QLineF(a, b).length();
            const bool shown = overlaps(keep, QRectF(a, b).normalized());
            if (shown && dashes.currentPosition() != a)
                dashes.moveTo(a);
            double at = 0;
            while (segment - at > left) {
                at += left;
                if (shown) {
                    const QPointF p = a + (b - a) * (at / segment);
                    if (on)
                        dashes.lineTo(p);
                    else
                        dashes.moveTo(p);
                }
                step();
            }
            left -= segment - at;
            if (on && shown)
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

namespace {

// The part [t0, t1] of the segment a → b that lies in the rectangle; none when it misses.
std::optional<std::pair<double, double>> segmentInside(QPointF a, QPointF b, const QRectF& r) {
    double t0 = 0;
    double t1 = 1;
    // Keeps the t where p·t <= q.
    const auto keep = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    if (!keep(-dx, a.x() - r.left()) || !keep(dx, r.right() - a.x()) ||
        !keep(-dy, a.y() - r.top()) || !keep(dy, r.bottom() - a.y()))
        return std::nullopt;
    return std::pair{t0, t1};
}

// The path's figures as polylines, curves followed to within `tolerance` path units. A curve
// whose control points all lie outside `keep` stands as its chord, which lies outside too, so
// the parts far out of view cost one segment each whatever their length. The polylines depend
// on the path and the tolerance alone wherever they come within `keep`.
QList<QPolygonF> figuresNear(const QPainterPath& path, double tolerance, const QRectF& keep) {
    QList<QPolygonF> figures;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo() || figures.isEmpty()) {
            figures.append(QPolygonF{QPointF(e)});
            continue;
        }
        QPolygonF& figure = figures.back();
        if (e.isLineTo()) {
            figure.append(QPointF(e));
            continue;
        }
        if (!e.isCurveTo() || i + 2 >= path.elementCount())
            continue;
        const QPointF p0 = figure.back();
        const QPointF p1 = e;
        const QPointF p2 = path.elementAt(i + 1);
        const QPointF p3 = path.elementAt(i + 2);
        i += 2;
        const QRectF controls = QPolygonF{p0, p1, p2, p3}.boundingRect();
        if (!overlaps(keep, controls)) {
            figure.append(p3);
            continue;
        }
        // Even steps stay within the tolerance for n² ≥ 3/4 · the largest second difference of
        // the control points / tolerance.
        const QPointF d1 = p0 - 2 * p1 + p2;
        const QPointF d2 = p1 - 2 * p2 + p3;
        const double bend = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
        const double steps = std::ceil(std::sqrt(0.75 * bend / tolerance));
        const int n = std::isfinite(steps) ? static_cast<int>(std::clamp(steps, 1.0, 4096.0)) : 1;
        for (int k = 1; k <= n; ++k)
            figure.append(cubicAt(p0, p1, p2, p3, static_cast<double>(k) / n));
    }
    return figures;
}

// The parts of the path's figures inside `keep`, as runs of straight segments; a closed figure
// wholly inside stays closed, and one that leaves `keep` is broken only where it leaves, so
// every corner inside keeps its join. Curves are followed to within `tolerance` path units.
QPainterPath runsInside(const QPainterPath& path, double tolerance, const QRectF& keep) {
    QPainterPath runs;
    for (const QPolygonF& figure : figuresNear(path, tolerance, keep)) {
        if (figure.size() < 2)
            continue; // a lone point strokes nothing
        const bool closed = figure.front() == figure.back();
        // The visible runs in order along the figure.
        std::vector<QPolygonF> parts;
        bool goesOn = false; // the last run reaches the end of the segment before
        bool whole = true;   // every segment lies inside
        for (qsizetype i = 1; i < figure.size(); ++i) {
            const QPointF a = figure[i - 1];
            const QPointF b = figure[i];
            const auto inside = segmentInside(a, b, keep);
            if (!inside) {
                goesOn = false;
                whole = false;
                continue;
            }
            const auto [t0, t1] = *inside;
            if (!goesOn || t0 > 0)
                parts.push_back(QPolygonF{a + (b - a) * t0});
            parts.back().append(a + (b - a) * t1);
            goesOn = t1 == 1;
            whole = whole && t0 == 0 && t1 == 1;
        }
        if (closed && whole && parts.size() == 1) {
            runs.addPolygon(parts.front());
            runs.closeSubpath();
            continue;
        }
        // A closed figure's last run that reaches its end goes on into the first run.
        if (closed && parts.size() > 1 && goesOn && parts.front().front() == figure.front()) {
            QPolygonF joined = parts.back();
            joined.append(parts.front().mid(1));
            parts.front() = joined;
            parts.pop_back();
        }
        for (const QPolygonF& part : parts)
            runs.addPolygon(part);
    }
    return runs;
}

// Strokes the path as it stands; `reach` is how far the stroke spreads from it, `keep` the
// limit in the path's units grown by that reach.
void strokeWhole(QPainter& painter, const QPainterPath& path, const QPen& pen, const QRectF& limit,
                 double reach, const QRectF& keep) {
    const QTransform world = painter.worldTransform();
    const QRectF box =
        world.mapRect(path.controlPointRect().adjusted(-reach, -reach, reach, reach));
    if (!overlaps(limit, box))
        return;
    const double scale = std::sqrt(std::fabs(world.determinant()));
    const bool cut = cutWanted(box);
    if (!cut || (scale > 0 && std::isfinite(scale))) {
        // A cut outline is stroked only along its runs near the limit: their cut ends lie a
        // reach outside it, where no cap or join can show, and the rest costs nothing.
        const auto strokeSolid = [&](const QPainterPath& solidPath, const QPen& solidPen) {
            if (cut)
                painter.strokePath(runsInside(solidPath, kFlatness / (kFlattenScale * scale), keep),
                                   solidPen);
            else
                painter.strokePath(solidPath, solidPen);
        };
        if (pen.style() == Qt::SolidLine) {
            strokeSolid(path, pen);
            return;
        }
        // Qt lays dashes out afresh within each area it draws into, so a pattern would start
        // over at every tile: the dashes are laid out here along the whole path, then stroked.
        if (const auto dashes = dashesOf(path, pen, scale, keep)) {
            QPen solid(pen);
            solid.setStyle(Qt::SolidLine);
            strokeSolid(*dashes, solid);
            return;
        }
    }
    // Patterns too fine to lay out, and transforms without a scale, need the stroke's outline.
    QPainterPathStroker stroker(pen);
    if (scale > 0 && std::isfinite(scale))
        stroker.setCurveThreshold(kFlatness / scale);
    fillInView(painter, stroker.createStroke(path), pen.brush(), limit);
}

} // namespace

void strokeInView(QPainter& painter, const QPainterPath& path, const QPen& pen,
                  const QRectF& limit) {
    const QTransform world = painter.worldTransform();
    const double width = pen.widthF();
    const bool mitred = pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin;
    const double reach = width / 2 *
                         std::max({1.0, mitred ? pen.miterLimit() * 2 : 1.0,
                                   pen.capStyle() == Qt::SquareCap ? 1.5 : 1.0});
    bool invertible = false;
    const QTransform toPath = world.inverted(&invertible);
    if (!invertible) {
        strokeWhole(painter, path, pen, limit, reach, QRectF(-kHuge, -kHuge, 2 * kHuge, 2 * kHuge));
        return;
    }
    const QRectF keep = toPath.mapRect(limit).adjusted(-reach, -reach, reach, reach);
    // A straight stroke is first cut to the limit, so a line far longer than the view costs
    // what its visible part costs. The cut ends, caps included, lie outside the limit, and the
    // dash pattern keeps its place along the whole line.
    if (path.elementCount() == 2 && path.elementAt(0).isMoveTo() && path.elementAt(1).isLineTo()) {
        const QPointF a = path.elementAt(0);
        const QPointF b = path.elementAt(1);
        const auto inside = segmentInside(a, b, keep);
        if (!inside)
            return;
        if (inside->first > 0 || inside->second < 1) {
            QPainterPath part(a + (b - a) * inside->first);
            part.lineTo(a + (b - a) * inside->second);
            QPen shifted(pen);
            if (pen.style() != Qt::SolidLine && width > 0)
                shifted.setDashOffset(pen.dashOffset() +
                                      inside->first * QLineF(a, b).length() / width);
            strokeWhole(painter, part, shifted, limit, reach, keep);
            return;
        }
    }
    strokeWhole(painter, path, pen, limit, reach, keep);
}

} // namespace quorvia
