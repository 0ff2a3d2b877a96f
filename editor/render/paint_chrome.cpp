// SPDX-License-Identifier: MIT
#include "editor/render/paint_chrome.h"

#include "editor/geometry/lines.h"
#include "editor/geometry/point_math.h"
#include "editor/geometry/shape_geometry.h"
#include "editor/geometry/vector_path.h"
#include "editor/model/bounds.h"
#include "editor/model/model.h"
#include "editor/render/painter_paths.h"
#include "editor/render/render_scene.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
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
    path.addEllipse(toQPointF(centre), radius, radius);
    return path;
}

// The grid lines across one axis of the surface: per pixel along it, the opacity of the lines
// there, each line one logical pixel wide, centred on its position, its edge pixels partly
// covered. None when the numbers are too large to step through.
std::optional<std::vector<std::uint8_t>> gridCoverage(int length, double first, double last,
                                                      double step, double scale, double offset,
                                                      double width) {
    std::vector<double> alpha(static_cast<std::size_t>(std::max(0, length)), 0.0);
    const double lineAlpha = kGridLine.alphaF();
    // Lines are at least two pixels apart, so a count beyond the surface's pixels means numbers
    // too large to step through.
    const double count = std::floor((last - first) / step) + 1;
    if (!(count >= 0) || count > length + 2.0)
        return std::nullopt;
    for (int k = 0; k < static_cast<int>(count); ++k) {
        const double centre = (first + k * step) * scale + offset;
        const double from = centre - width / 2, to = centre + width / 2;
        const int firstPixel = std::max(0, static_cast<int>(std::floor(from)));
        const int lastPixel = std::min(length - 1, static_cast<int>(std::ceil(to)) - 1);
        for (int i = firstPixel; i <= lastPixel; ++i) {
            const double cover = std::min(to, i + 1.0) - std::max(from, double(i));
            if (cover > 0) {
                double& a = alpha[static_cast<std::size_t>(i)];
                a += lineAlpha * cover * (1 - a);
            }
        }
    }
    std::vector<std::uint8_t> out(alpha.size());
    for (std::size_t i = 0; i < alpha.size(); ++i)
        out[i] = static_cast<std::uint8_t>(std::lround(alpha[i] * 255));
    return out;
}

// How much of each pixel of row `y` the rectangles cover, into `cover` (one byte a pixel): the
// most that any one of them covers, which is their union's cover but where two edges share a
// pixel. Whether any rectangle meets the row.
bool rowCover(std::span<const QRectF> rects, int y, std::vector<std::uint8_t>& cover) {
    std::ranges::fill(cover, 0);
    const int width = static_cast<int>(cover.size());
    bool any = false;
    for (const QRectF& rect : rects) {
        const double tall = std::min(y + 1.0, rect.bottom()) - std::max(double(y), rect.top());
        const int first = std::max(0, static_cast<int>(std::floor(rect.left())));
        const int last = std::min(width, static_cast<int>(std::ceil(rect.right()))) - 1;
        if (!(tall > 0) || first > last)
            continue;
        any = true;
        const auto level = [&](double part) {
            return static_cast<std::uint8_t>(std::lround(255 * std::clamp(part * tall, 0.0, 1.0)));
        };
        const auto raise = [&](int x, std::uint8_t value) {
            cover[static_cast<std::size_t>(x)] =
                std::max(cover[static_cast<std::size_t>(x)], value);
        };
        raise(first, level(std::min(first + 1.0, rect.right()) - rect.left()));
        if (last > first)
            raise(last, level(rect.right() - last));
        const std::uint8_t full = level(1);
        for (int x = first + 1; x < last; ++x)
            raise(x, full);
    }
    return any;
}

// The grid of the whole surface in one image: the row lines over the column lines, both only
// inside the rectangles of `area` (in surface pixels), their edges antialiased. The image is
// mostly clear; only the pixels of lines are written, so making it and drawing it costs a
// fraction of blending the strips as textures over every pixel of the area.
QImage composeGrid(const std::vector<std::uint8_t>& columns, const std::vector<std::uint8_t>& rows,
                   std::span<const QRectF> area, QSize pixels, double ratio) {
    // The image is kept for the next frame of the same size: a fresh one each frame would cost
    // the system's clearing of its pages on top of ours.
    thread_local QImage out;
    if (out.size() != pixels)
        out = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    out.setDevicePixelRatio(ratio);
    out.fill(0);
    std::vector<int> lineColumns;
    for (int x = 0; x < pixels.width(); ++x)
        if (columns[static_cast<std::size_t>(x)] != 0)
            lineColumns.push_back(x);
    // One source-over of the columns, then one of the rows, each scaled by the area's coverage.
    // Inside the area (most pixels) the row's blend over each column value comes from a table.
    const auto scaled = [](int alpha, int cover) { return (alpha * cover + 127) / 255; };
    const auto black = [](int alpha) { return static_cast<QRgb>(alpha) << 24; };
    std::array<QRgb, 256> inside{};
    std::vector<std::uint8_t> cover(static_cast<std::size_t>(pixels.width()));
    for (int y = 0; y < pixels.height(); ++y) {
        if (!rowCover(area, y, cover))
            continue;
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const int row = rows[static_cast<std::size_t>(y)];
        for (int c = 0; c < 256; ++c)
            inside[static_cast<std::size_t>(c)] = black(row + scaled(c, 255 - row));
        const auto put = [&](int x) {
            const int c = cover[static_cast<std::size_t>(x)];
            const int column = columns[static_cast<std::size_t>(x)];
            if (c == 255) {
                line[x] = inside[static_cast<std::size_t>(column)];
            } else if (c != 0) {
                const int above = scaled(row, c);
                line[x] = black(above + scaled(scaled(column, c), 255 - above));
            }
        };
        if (row != 0) {
            for (int x = 0; x < pixels.width(); ++x)
                put(x);
        } else {
            for (const int x : lineColumns)
                put(x);
        }
    }
    return out;
}

} // namespace

void paintPixelGrid(QPainter& painter, const PixelGrid& grid, std::span<const Bounds> frames,
                    double zoom) {
    const QTransform world = painter.worldTransform();
    if (frames.empty() || !(grid.step > 0) || !(zoom > 0) || world.type() > QTransform::TxScale)
        return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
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
    std::vector<QRectF> kept;
    for (const QRectF& rect : rects)
        if (std::ranges::none_of(kept, [&](const QRectF& big) { return big.contains(rect); }))
            kept.push_back(rect);
    if (kept.empty())
        return;
    // Coverage is worked out at device resolution; one logical pixel is 1 / zoom world units.
    const double lineWidth = std::fabs(world.m11()) / zoom * ratio;
    const QSize pixels = (QSizeF(painter.window().size()) * ratio).toSize();
    const auto columns = gridCoverage(pixels.width(), grid.left, grid.right, grid.step,
                                      world.m11() * ratio, world.dx() * ratio, lineWidth);
    const auto rows = gridCoverage(pixels.height(), grid.top, grid.bottom, grid.step,
                                   world.m22() * ratio, world.dy() * ratio, lineWidth);
    if (!columns || !rows)
        return;
    std::vector<QRectF> area;
    for (const QRectF& rect : kept)
        area.emplace_back(rect.topLeft() * ratio, rect.size() * ratio);
    const QImage composed = composeGrid(*columns, *rows, area, pixels, ratio);
    if (composed.isNull())
        return;
    painter.setWorldTransform(QTransform());
    painter.drawImage(QPointF(0, 0), composed);
    painter.setWorldTransform(world);
}

void paintDraft(QPainter& painter, const DraftShape& draft) {
    const QPen pen = dashedPen(kBlue, 1, kDash);
    if (draft.kind == ShapeKind::Line) {
        const Point start{draft.x, draft.y};
        const Point end{draft.x2.value_or(draft.x + draft.width),
                        draft.y2.value_or(draft.y + draft.height)};
        if (!isFinitePoint(start) || !isFinitePoint(end))
            return;
        QPainterPath path(toQPointF(start));
        path.lineTo(toQPointF(end));
        painter.strokePath(path, pen);
        return;
    }
    const Bounds box = normalizedBox({draft.x, draft.y, draft.width, draft.height});
    if (!isFiniteBounds(box))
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
        path = polygonPath(
            starPoints(box.x, box.y, box.width, box.height, 5, kDefaultInnerRadiusRatio));
        break;
    case ShapeKind::Frame:
    case ShapeKind::Rectangle:
    case ShapeKind::Line:
        path.addRect(QRectF(box.x, box.y, box.width, box.height));
        break;
    }
    fillAndStroke(painter, path, kDraftFill, pen);
}

void paintPenPreview(QPainter& painter, const PenPreview& pen) {
    if (pen.points.empty())
        return;
    const QPen stroke = dashedPen(kBlue, 2, kDash, Qt::RoundCap, Qt::RoundJoin);
    QPainterPath path = vectorPath(pen.points, false);
    if (isFinitePoint(pen.pointer))
        path.lineTo(toQPointF(pen.pointer));
    painter.strokePath(path, stroke);
    for (const VectorPoint& point : pen.points) {
        const Point at{point.x, point.y};
        painter.fillPath(circle(at, kPenDotRadius), kBlue);
        for (const auto& handle : {point.handleIn, point.handleOut}) {
            if (!handle)
                continue;
            QPainterPath arm(toQPointF(at));
            arm.lineTo(toQPointF(*handle));
            painter.strokePath(arm, stroke);
            painter.fillPath(circle(*handle, kPenHandleDotRadius), kBlue);
        }
    }
    if (pen.points.size() >= 3) {
        const VectorPoint& first = pen.points.front();
        painter.strokePath(circle({first.x, first.y}, kPenCloseRadius), solidPen(kCloseRing, 1.5));
    }
}

void paintMarquee(QPainter& painter, const Bounds& marquee) {
    const Bounds box = normalizedBox(marquee);
    if (!isFiniteBounds(box))
        return;
    QPainterPath path;
    path.addRect(QRectF(box.x, box.y, box.width, box.height));
    fillAndStroke(painter, path, kMarqueeFill, dashedPen(kBlue, 1, kDash));
}

void paintSnapGuides(QPainter& painter, std::span<const SnapGuide> guides, double zoom,
                     double surfaceScale) {
    if (guides.empty())
        return;
    const QPen pen = dashedPen(kGuide, 1 / (surfaceScale * zoom), kDash);
    for (const SnapGuide& guide : guides) {
        if (!std::isfinite(guide.value) || !std::isfinite(guide.from) || !std::isfinite(guide.to))
            continue;
        QPainterPath path;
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
    const double pixel = 1 / zoom;
    if (node.type == NodeType::Line) {
        const LineEnds ends = storedLineEnds(node);
        if (!isFinitePoint(ends.start) || !isFinitePoint(ends.end))
            return;
        const double stroke = node.strokeWidth.value_or(0);
        const double width = std::max(finiteOr(stroke, 0) + 2 * pixel, pixel);
        painter.strokePath(linePath(node),
                           QPen(QBrush(kBlue), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const Point end : {ends.start, ends.end})
            fillAndStroke(painter, circle(end, kLineEndDiameter / 2 * pixel), kWhite,
                          solidPen(kBlue, pixel));
        return;
    }
    const auto bounds = getNodeBounds(node);
    if (!bounds || !isFiniteBounds(*bounds) || !std::isfinite(node.rotation))
        return;
    const QPointF centre(bounds->x + bounds->width / 2, bounds->y + bounds->height / 2);
    const QTransform saved = painter.worldTransform();
    if (node.rotation != 0) {
        painter.translate(centre);
        painter.rotate(node.rotation);
        painter.translate(-centre);
    }
    QPainterPath path;
    path.addRect(QRectF(bounds->x - kSelectionGap, bounds->y - kSelectionGap,
                        bounds->width + 2 * kSelectionGap, bounds->height + 2 * kSelectionGap));
    painter.strokePath(path, dashedPen(kBlue, pixel, kDash * pixel));
    painter.setWorldTransform(saved);
}

void paintTransformHandles(QPainter& painter, const Node& node, double zoom) {
    const auto handles = transformHandlePoints(node);
    if (!handles)
        return;
    const double pixel = 1 / zoom;
    const QPen pen = solidPen(kBlue, pixel);
    QPainterPath stem(toQPointF(handles->resize[1]));
    stem.lineTo(toQPointF(handles->rotation));
    painter.strokePath(stem, pen);
    const double half = kHandleSize / 2 * pixel;
    for (const Point& p : handles->resize) {
        QPainterPath square;
        square.addRect(QRectF(p.x - half, p.y - half, 2 * half, 2 * half));
        fillAndStroke(painter, square, kWhite, pen);
    }
    fillAndStroke(painter, circle(handles->rotation, kRotationHandleRadius * pixel), kWhite, pen);
}

} // namespace quorvia
