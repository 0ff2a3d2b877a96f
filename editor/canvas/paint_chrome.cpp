// SPDX-License-Identifier: MIT
#include "editor/canvas/paint_chrome.h"

#include "editor/canvas/lines.h"
#include "editor/canvas/painter_paths.h"
#include "editor/canvas/point_math.h"
#include "editor/canvas/render_scene.h"
#include "editor/canvas/shape_geometry.h"
#include "editor/canvas/vector_path.h"
#include "editor/document/model.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace quorvia {
namespace {

const QColor kBlue(0x0D, 0x99, 0xFF);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kDraftFill(13, 153, 255, 31);   // rgba(13,153,255,0.12)
const QColor kMarqueeFill(13, 153, 255, 20); // rgba(13,153,255,0.08)
const QColor kGridLine(0, 0, 0, 31);         // rgba(0, 0, 0, 0.12)
const QColor kGuide(0xFF, 0x2D, 0x55);
const QColor kCloseRing(0x14, 0xAE, 0x5C);
constexpr double kDash = 4; // on and off, world units for previews, logical pixels for chrome
constexpr double kHandleSize = 8;
constexpr double kRotationHandleRadius = 4;
constexpr double kLineEndDiameter = 8;
constexpr double kSelectionGap = 2;
constexpr double kPenDotRadius = 4;
constexpr double kPenHandleDotRadius = 3;
constexpr double kPenCloseRadius = 6;

QPointF qt(Point p) {
    return {p.x, p.y};
}

bool finite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool finiteBox(const Bounds& b) {
    return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width) &&
           std::isfinite(b.height);
}

// A pen whose dashes are `on` and `off` long in the same units as `width` (Qt counts dashes in
// pen widths).
QPen dashedPen(const QColor& colour, double width, double dash, Qt::PenCapStyle cap = Qt::FlatCap,
               Qt::PenJoinStyle join = Qt::MiterJoin) {
    QPen pen(QBrush(colour), width, Qt::SolidLine, cap, join);
    pen.setDashPattern({dash / width, dash / width});
    return pen;
}

QPen solidPen(const QColor& colour, double width) {
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

void fillAndStroke(QPainter& painter, const QPainterPath& path, const QColor& fill,
                   const QPen& pen) {
    painter.fillPath(path, fill);
    painter.strokePath(path, pen);
}

QPainterPath circle(Point centre, double radius) {
    QPainterPath path;
    path.addEllipse(qt(centre), radius, radius);
    return path;
}

// The grid lines across one axis of the surface as a strip one pixel thick: each line one
// logical pixel wide, centred on its position, its edge pixels partly covered. Painting the strip
// as a repeating texture draws every line of that axis at once; drawn one by one, the thousands
// of short spans of the lines across the other axis cost far more.
QImage gridStrip(int length, bool vertical, double first, double last, double step, double scale,
                 double offset, double width) {
    // One coverage value per surface pixel along the axis, starting transparent; a negative length
    // gives an empty strip.
    std::vector<double> alpha(static_cast<std::size_t>(std::max(0, length)), 0.0);
    const double lineAlpha = kGridLine.alphaF();
    // Lines are at least two pixels apart, so a count beyond the surface's pixels means numbers
    // too large to step through.
    const double count = std::floor((last - first) / step) + 1;
    // The negated test also rejects NaN and a last line before the first; e.g. first 0, last 100,
    // step 10 gives 11 lines.
    if (!(count >= 0) || count > length + 2.0)
        return {};
    for (int k = 0; k < static_cast<int>(count); ++k) {
        // Line position in surface pixels: world position times scale plus offset, the same
        // mapping the painter's world transform applies.
        const double centre = (first + k * step) * scale + offset;
        const double from = centre - width / 2, to = centre + width / 2;
        const int firstPixel = std::max(0, static_cast<int>(std::floor(from)));
        // ceil(to) - 1 keeps a line ending exactly on a pixel edge out of the next pixel: centre
        // 10.5 and width 1 give from 10, to 11, so only pixel 10 is touched.
        const int lastPixel = std::min(length - 1, static_cast<int>(std::ceil(to)) - 1);
        for (int i = firstPixel; i <= lastPixel; ++i) {
            // Overlap of the line with pixel [i, i + 1): centre 10 and width 1 span 9.5 to 10.5,
            // so pixels 9 and 10 each get cover 0.5.
            const double cover = std::min(to, i + 1.0) - std::max(from, double(i));
            if (cover > 0) {
                double& a = alpha[static_cast<std::size_t>(i)];
                // Lines meeting in a pixel combine as one drawn over the other, so alpha grows
                // toward but never past 1.
                a += lineAlpha * cover * (1 - a);
            }
        }
    }
    // Vertical lines come from one row repeated downward; horizontal lines come from one column
    // repeated across.
    QImage strip(vertical ? QSize(length, 1) : QSize(1, length),
                 QImage::Format_ARGB32_Premultiplied);
    // Black with premultiplied alpha stays valid at any alpha because its colour channels are
    // zero.
    auto* pixels = reinterpret_cast<QRgb*>(strip.bits());
    for (int i = 0; i < length; ++i)
        pixels[i] =
            qRgba(0, 0, 0, static_cast<int>(std::lround(alpha[static_cast<std::size_t>(i)] * 255)));
    return strip;
}

} // namespace

// Draws the grid only inside the given frames, as two textured fills of their combined area; it
// does nothing when there are no frames, a step or zoom that is not positive, or a world transform
// with rotation or shear.
void paintPixelGrid(QPainter& painter, const PixelGrid& grid, std::span<const Bounds> frames,
                    double zoom) {
    const QTransform world = painter.worldTransform();
    // The strips are built only from the scale and translation terms, so any other transform would
    // misplace them.
    if (frames.empty() || !(grid.step > 0) || !(zoom > 0) || world.type() > QTransform::TxScale)
        return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    // Grown by two logical pixels so lines sitting on the surface edge are still covered by the
    // fill.
    const QRectF surface = QRectF(painter.window()).adjusted(-2, -2, 2, 2);
    std::vector<QRectF> rects;
    for (const Bounds& frame : frames) {
        const QRectF rect =
            world.mapRect(QRectF(frame.x, frame.y, frame.width, frame.height).normalized())
                .intersected(surface);
        if (!rect.isEmpty())
            rects.push_back(rect);
    }
    // Frames inside another add nothing but edges, and every edge costs the fill below on each
    // row it crosses.
    std::ranges::sort(rects, std::greater<>(),
                      [](const QRectF& r) { return r.width() * r.height(); });
    QPainterPath area;
    // Winding fill makes overlapping frames that are not nested fill once as their union instead
    // of cancelling where they overlap.
    area.setFillRule(Qt::WindingFill);
    std::vector<QRectF> kept;
    // Sorting by area puts any frame that contains another ahead of it, so checking only the
    // frames already kept is enough.
    for (const QRectF& rect : rects)
        if (std::ranges::none_of(kept, [&](const QRectF& big) { return big.contains(rect); })) {
            kept.push_back(rect);
            area.addRect(rect);
        }
    if (kept.empty())
        return;
    // Strips are made at device resolution; one logical pixel is 1 / zoom world units.
    const double lineWidth = std::fabs(world.m11()) / zoom * ratio;
    // The strips are made at device resolution.
    const QSize pixels = (QSizeF(painter.window().size()) * ratio).toSize();
    QImage columns = gridStrip(pixels.width(), true, grid.left, grid.right, grid.step,
                               world.m11() * ratio, world.dx() * ratio, lineWidth);
    QImage rows = gridStrip(pixels.height(), false, grid.top, grid.bottom, grid.step,
                            world.m22() * ratio, world.dy() * ratio, lineWidth);
    // Null when gridStrip found too many lines to step through.
    if (columns.isNull() || rows.isNull())
        return;
    // With this ratio each strip pixel lands on exactly one device pixel.
    columns.setDevicePixelRatio(ratio);
    rows.setDevicePixelRatio(ratio);
    // The area is already in surface coordinates, so the world transform is cleared and the brush
    // origin is set to zero so that strip pixel i lies on surface pixel i. Both are restored
    // afterwards.
    painter.setWorldTransform(QTransform());
    const QPointF origin = painter.brushOrigin();
    painter.setBrushOrigin(0, 0);
    painter.fillPath(area, QBrush(columns));
    painter.fillPath(area, QBrush(rows));
    painter.setBrushOrigin(origin);
    painter.setWorldTransform(world);
}

void paintDraft(QPainter& painter, const DraftShape& draft) {
    const QPen pen = dashedPen(kBlue, 1, kDash);
    if (draft.kind == ShapeKind::Line) {
        const Point start{draft.x, draft.y};
        // Without an explicit end point the line runs along the box: x 10 and width 5 give end x
        // 15.
        const Point end{draft.x2.value_or(draft.x + draft.width),
                        draft.y2.value_or(draft.y + draft.height)};
        if (!finite(start) || !finite(end))
            return;
        QPainterPath path(qt(start));
        path.lineTo(qt(end));
        painter.strokePath(path, pen);
        return;
    }
    // Normalised so that a box dragged up or left, with a negative size, still draws.
    const Bounds box = normalizedBox({draft.x, draft.y, draft.width, draft.height});
    if (!finiteBox(box))
        return;
    QPainterPath path;
    switch (draft.kind) {
    case ShapeKind::Ellipse:
        path.addEllipse(QRectF(box.x, box.y, box.width, box.height));
        break;
    case ShapeKind::Triangle:
        path = polygonPath(regularPolygonPoints(box.x, box.y, box.width, box.height, 3));
        break;
    case ShapeKind::Polygon:
        path = polygonPath(regularPolygonPoints(box.x, box.y, box.width, box.height, 6));
        break;
    case ShapeKind::Star:
        path = polygonPath(starPoints(box.x, box.y, box.width, box.height, 5, 0.38));
        break;
    case ShapeKind::Frame:
    case ShapeKind::Rectangle:
    // Never reached, because lines return above.
    case ShapeKind::Line:
        path.addRect(QRectF(box.x, box.y, box.width, box.height));
        break;
    }
    fillAndStroke(painter, path, kDraftFill, pen);
}

void paintPenPreview(QPainter& painter, const PenPreview& pen) {
    if (pen.points.empty())
        return;
    // Width 2 with dash 4 gives a pattern of 2 pen widths each way, still 4 units on and 4 off.
    const QPen stroke = dashedPen(kBlue, 2, kDash, Qt::RoundCap, Qt::RoundJoin);
    QPainterPath path = vectorPath(pen.points, false);
    // Segment from the last placed point to the pointer, previewing the next segment.
    if (finite(pen.pointer))
        path.lineTo(qt(pen.pointer));
    painter.strokePath(path, stroke);
    for (const VectorPoint& point : pen.points) {
        const Point at{point.x, point.y};
        painter.fillPath(circle(at, kPenDotRadius), kBlue);
        // Each point's in and out handles are drawn as an arm with a dot; missing handles are
        // skipped.
        for (const auto& handle : {point.handleIn, point.handleOut}) {
            if (!handle)
                continue;
            QPainterPath arm(qt(at));
            arm.lineTo(qt(*handle));
            painter.strokePath(arm, stroke);
            painter.fillPath(circle(*handle, kPenHandleDotRadius), kBlue);
        }
    }
    // The ring on the first point appears only once a closed path would have at least three
    // points.
    if (pen.points.size() >= 3) {
        const VectorPoint& first = pen.points.front();
        painter.strokePath(circle({first.x, first.y}, kPenCloseRadius), solidPen(kCloseRing, 1.5));
    }
}

void paintMarquee(QPainter& painter, const Bounds& marquee) {
    const Bounds box = normalizedBox(marquee);
    if (!finiteBox(box))
        return;
    QPainterPath path;
    path.addRect(QRectF(box.x, box.y, box.width, box.height));
    fillAndStroke(painter, path, kMarqueeFill, dashedPen(kBlue, 1, kDash));
}

void paintSnapGuides(QPainter& painter, std::span<const SnapGuide> guides, double zoom,
                     double surfaceScale) {
    if (guides.empty())
        return;
    // The pen is one unit divided by both scales. For example, zoom 2 and surface scale 1.5 give a
    // width of 1/3 world unit, and dashedPen turns the 4-unit dashes into 12 pen widths.
    const QPen pen = dashedPen(kGuide, 1 / (surfaceScale * zoom), kDash);
    for (const SnapGuide& guide : guides) {
        if (!std::isfinite(guide.value) || !std::isfinite(guide.from) || !std::isfinite(guide.to))
            continue;
        QPainterPath path;
        // An X guide is a vertical line at x = value running from `from` to `to` in y; a Y guide
        // is horizontal.
        if (guide.axis == SnapAxis::X) {
            path.moveTo(guide.value, guide.from);
            path.lineTo(guide.value, guide.to);
        } else {
            path.moveTo(guide.from, guide.value);
            path.lineTo(guide.to, guide.value);
        }
        painter.strokePath(path, pen);
    }
}

void paintSelectionOutline(QPainter& painter, const Node& node, double zoom) {
    // One logical pixel expressed in world units.
    const double pixel = 1 / zoom;
    if (node.type == NodeType::Line) {
        const LineEnds ends = storedLineEnds(node);
        if (!finite(ends.start) || !finite(ends.end))
            return;
        const double stroke = node.strokeWidth.value_or(0);
        // The outline wraps the stroke with one pixel on each side and is never thinner than one
        // pixel; a non-finite stroke counts as 0. For example, stroke 4 at zoom 2 gives 4 + 1 = 5.
        const double width = std::max((std::isfinite(stroke) ? stroke : 0) + 2 * pixel, pixel);
        painter.strokePath(linePath(node),
                           QPen(QBrush(kBlue), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Both end dots are 8 logical pixels across whatever the zoom.
        for (const Point end : {ends.start, ends.end})
            fillAndStroke(painter, circle(end, kLineEndDiameter / 2 * pixel), kWhite,
                          solidPen(kBlue, pixel));
        return;
    }
    const auto bounds = getNodeBounds(node);
    if (!bounds || !finiteBox(*bounds) || !std::isfinite(node.rotation))
        return;
    const QPointF centre(bounds->x + bounds->width / 2, bounds->y + bounds->height / 2);
    const QTransform saved = painter.worldTransform();
    // QPainter::rotate takes degrees; the rotation is about the box centre. The saved transform is
    // put back after the stroke.
    if (node.rotation != 0) {
        painter.translate(centre);
        painter.rotate(node.rotation);
        painter.translate(-centre);
    }
    QPainterPath path;
    // The gap is in world units, while the dashes and pen width scale with the zoom.
    path.addRect(QRectF(bounds->x - kSelectionGap, bounds->y - kSelectionGap,
                        bounds->width + 2 * kSelectionGap, bounds->height + 2 * kSelectionGap));
    painter.strokePath(path, dashedPen(kBlue, pixel, kDash * pixel));
    painter.setWorldTransform(saved);
}

std::optional<TransformHandlePoints> transformHandlePoints(const Node& node) {
    // Lines, text and pages get no handles.
    if (node.type == NodeType::Line || node.type == NodeType::Text || node.type == NodeType::Page)
        return std::nullopt;
    const auto b = getNodeBounds(node);
    if (!b || !finiteBox(*b) || !std::isfinite(node.rotation))
        return std::nullopt;
    const Point centre{b->x + b->width / 2, b->y + b->height / 2};
    const double right = b->x + b->width;
    const double bottom = b->y + b->height;
    // Each handle is placed on the unrotated box and then turned about its centre by the node's
    // rotation.
    const auto turn = [&](Point p) { return rotatePoint(p, centre, node.rotation); };
    // Resize handles run clockwise from the top-left corner, alternating corners and edge
    // midpoints, so index 1 is the top middle. The rotation handle sits kRotationHandleDistance
    // above the top middle before turning.
    return TransformHandlePoints{{turn({b->x, b->y}), turn({centre.x, b->y}), turn({right, b->y}),
                                  turn({right, centre.y}), turn({right, bottom}),
                                  turn({centre.x, bottom}), turn({b->x, bottom}),
                                  turn({b->x, centre.y})},
                                 turn({centre.x, b->y - kRotationHandleDistance})};
}

void paintTransformHandles(QPainter& painter, const Node& node, double zoom) {
    const auto handles = transformHandlePoints(node);
    if (!handles)
        return;
    const double pixel = 1 / zoom;
    const QPen pen = solidPen(kBlue, pixel);
    // The stem joins the top-middle handle to the rotation handle.
    QPainterPath stem(qt(handles->resize[1]));
    stem.lineTo(qt(handles->rotation));
    painter.strokePath(stem, pen);
    // Half of an 8-logical-pixel square, in world units.
    const double half = kHandleSize / 2 * pixel;
    for (const Point& p : handles->resize) {
        QPainterPath square;
        square.addRect(QRectF(p.x - half, p.y - half, 2 * half, 2 * half));
        fillAndStroke(painter, square, kWhite, pen);
    }
    fillAndStroke(painter, circle(handles->rotation, kRotationHandleRadius * pixel), kWhite, pen);
}

} // namespace quorvia
