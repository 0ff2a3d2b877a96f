// SPDX-License-Identifier: MIT
#include "editor/render/paint_nodes.h"

#include "base/number_format.h"
#include "editor/geometry/lines.h"
#include "editor/geometry/shape_geometry.h"
#include "editor/model/bounds.h"
#include "editor/model/model.h"
#include "editor/render/drop_shadow.h"
#include "editor/render/image_cache.h"
#include "editor/render/paint_metrics.h"
#include "editor/render/painter_paths.h"
#include "editor/render/view_clip.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvia {
namespace {

const QColor kFrameOutline(255, 255, 255, 46); // rgba(255,255,255,0.18)
const QColor kFrameTitle(255, 255, 255, 140);  // rgba(255,255,255,0.55)
// A comma-separated family list, handed as one string to the font cache for every frame title.
constexpr std::string_view kTitleFamily = "Inter, -apple-system, BlinkMacSystemFont, sans-serif";

QRectF rectOf(const Bounds& b) {
    return {b.x, b.y, b.width, b.height};
}

// The stroke width only when it is finite and above zero. A missing width counts as 0, so it, NaN,
// infinity and negatives all give none, and callers then skip the stroke.
std::optional<double> positiveStroke(const Node& node) {
    const double width = node.strokeWidth.value_or(0);
    if (!std::isfinite(width) || width <= 0)
        return std::nullopt;
    return width;
}

// The pen for shape outlines. It uses SVG-style mitre joins capped at paint_metrics::kMiterLimit
// stroke widths, so sharp corners are cut off rather than spiking far past the shape.
QPen shapePen(const QColor& colour, double width) {
    QPen pen(QBrush(colour), width, Qt::SolidLine, Qt::FlatCap, Qt::SvgMiterJoin);
    pen.setMiterLimit(paint_metrics::kMiterLimit);
    return pen;
}

QPen roundPen(const QColor& colour, double width) {
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Qt measures dashes in pen widths; documents give them in world units.
void setWorldDashes(QPen& pen, const std::vector<double>& dashes) {
    // An empty list leaves the pen solid. Each length is divided by the pen width because Qt
    // multiplies it back: width 2 with dashes {6, 3} becomes the pattern {3, 1.5}. Callers only
    // pass widths that positiveStroke accepted, so the division is never by zero.
    if (dashes.empty())
        return;
    QList<qreal> pattern;
    for (double length : dashes)
        pattern.append(length / pen.widthF());
    pen.setDashPattern(pattern);
}

// Fills with the node's shadow underneath when it has one: the shape is then filled twice,
// once with its shadow and once without, as a 2D canvas does.
template <class Fill>
void fillWithShadow(QPainter& painter, const Node& node, const QRectF& extent,
                    const NodePaintContext& context, Fill&& fill) {
    // castShadow receives the same callable and may call it with a painter other than `painter`.
    // Fill callables compare `&p == &painter` to tell that pass from drawing on the target.
    if (const auto shadow = shadowStyle(node)) {
        castShadow(painter, extent, *shadow, context.shadowAnchor, fill);
        fill(painter, context.limit);
    }
    fill(painter, context.limit);
}

// Whether an opaque solid stroke of this colour and width hides the edge of the fill beneath
// it. Where it does, the fill needs no antialiasing: its edge pixels lie within half a pixel of
// the outline, and the stroke covers at least a pixel to each side of it.
bool strokeHidesFillEdge(const QPainter& painter, const QColor& colour, double width) {
    // The square root of the determinant is the transform's mean linear scale. At a uniform zoom
    // of 2 the determinant is 4 and the scale is 2, so a 1-unit stroke covers 2 device pixels and
    // hides the edge. Any translucency in the colour or the painter would let the aliased edge
    // show through.
    const double scale = std::sqrt(std::fabs(painter.worldTransform().determinant()));
    return colour.alpha() == 255 && painter.opacity() >= 1 && width * scale >= 2;
}

// Needs both a usable width and a stroke colour that parses.
bool strokeHidesFillEdge(const QPainter& painter, const Node& node) {
    const auto width = positiveStroke(node);
    const auto colour = node.stroke ? parseColour(*node.stroke) : std::nullopt;
    return width && colour && strokeHidesFillEdge(painter, *colour, *width);
}

// Fills the path, without antialiasing when `edgeHidden`.
void fillUnder(QPainter& painter, const QPainterPath& path, const QBrush& brush,
               const QRectF& limit, bool edgeHidden) {
    if (!edgeHidden) {
        fillInView(painter, path, brush, limit);
        return;
    }
    // The antialiasing hint is restored afterwards, so drawing after this call is unaffected.
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    fillInView(painter, path, brush, limit);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

void strokeShape(QPainter& painter, const Node& node, const QPainterPath& path,
                 const QRectF& limit) {
    // No outline when the width is unusable, or when the stroke colour is missing or does not
    // parse.
    const auto width = positiveStroke(node);
    if (!width || !node.stroke)
        return;
    if (const auto colour = parseColour(*node.stroke))
        strokeInView(painter, path, shapePen(*colour, *width), limit);
}

void paintFilledPath(QPainter& painter, const Node& node, const Bounds& box,
                     const QPainterPath& path, const NodePaintContext& context) {
    // Without a fill brush the shape still gets its stroke below. Antialiasing is dropped only on
    // the target painter: the shadow pass has no stroke over its edge.
    if (const auto brush = fillBrush(node, box)) {
        const bool edgeHidden = strokeHidesFillEdge(painter, node);
        fillWithShadow(painter, node, path.boundingRect(), context,
                       [&](QPainter& p, const QRectF& area) {
                           fillUnder(p, path, *brush, area, edgeHidden && &p == &painter);
                       });
    }
    // The stroke comes after the fill so that it lies over the fill's edge.
    strokeShape(painter, node, path, context.limit);
}

void paintFrameTitle(QPainter& painter, const Node& frame, NodePaintContext& context) {
    // The title is set in a fixed family and weight at kFrameTitleSize world units, whatever the
    // frame's own styling. face.scale maps the cached font's size to that world size.
    const TextFace& face = context.fonts.face(kTitleFamily, 400, paint_metrics::kFrameTitleSize);
    const std::string title = frameTitle(frame);
    const QString text = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
    painter.setFont(face.font);
    painter.setPen(kFrameTitle);
    const QTransform saved = painter.worldTransform();
    // The origin is moved to the frame's top-left, lifted by kFrameTitleGap. Drawing at y =
    // -descent puts the bottom of the descenders on that point, so the whole title sits above the
    // gap.
    painter.translate(frame.x, frame.y - paint_metrics::kFrameTitleGap);
    painter.scale(face.scale, face.scale);
    painter.drawText(QPointF(0, -face.metrics.descent()), text);
    // Only the transform is restored. The font and pen set here remain on the painter.
    painter.setWorldTransform(saved);
}

void paintFrame(QPainter& painter, const Node& node, const Bounds& box, NodePaintContext& context) {
    const QRectF rect = rectOf(normalizedBox(box));
    // The fill is optional. The faint one-unit outline and the title are always drawn, and
    // node.stroke is never consulted for frames.
    if (const auto brush = fillBrush(node, box))
        fillWithShadow(painter, node, rect, context, [&](QPainter& p, const QRectF& area) {
            fillRectInView(p, rect, *brush, area);
        });
    QPainterPath outline;
    outline.addRect(rect);
    strokeInView(painter, outline, shapePen(kFrameOutline, 1), context.limit);
    paintFrameTitle(painter, node, context);
}

void paintRectangle(QPainter& painter, const Node& node, const Bounds& box,
                    const NodePaintContext& context) {
    // The path keeps the corner curves and is always what gets stroked. The fill test uses the
    // clamped radius, so any radius that clamps to 0 takes the rectangle fill.
    const QPainterPath path = roundedRectPath(box, node.cornerRadius.value_or(0));
    const QRectF rect = rectOf(normalizedBox(box));
    // Without corner curves Qt's rectangle fill serves, which is faster.
    const bool square = clampedCornerRadius(box, node.cornerRadius.value_or(0)) == 0;
    if (const auto brush = fillBrush(node, box)) {
        const bool edgeHidden = strokeHidesFillEdge(painter, node);
        fillWithShadow(painter, node, rect, context, [&](QPainter& p, const QRectF& area) {
            // The rectangle fill ignores edgeHidden and keeps the painter's current antialiasing.
            if (square)
                fillRectInView(p, rect, *brush, area);
            else
                fillUnder(p, path, *brush, area, edgeHidden && &p == &painter);
        });
    }
    strokeShape(painter, node, path, context.limit);
}

void paintEllipse(QPainter& painter, const Node& node, const Bounds& box,
                  const NodePaintContext& context) {
    QPainterPath path;
    // The box may have negative sides, so the radii are absolute values. For the box {10, 20, -40,
    // 30}, the centre is (-10, 35) and the radii are 20 and 15.
    path.addEllipse(QPointF(box.x + box.width / 2, box.y + box.height / 2),
                    std::fabs(box.width / 2), std::fabs(box.height / 2));
    paintFilledPath(painter, node, box, path, context);
}

void paintPolygon(QPainter& painter, const Node& node, const Bounds& box,
                  const NodePaintContext& context) {
    // Polygons and stars both get their outline from shapeVertices, and both are filled and
    // stroked like an ellipse.
    const auto vertices = shapeVertices(node);
    paintFilledPath(painter, node, box, polygonPath(vertices), context);
}

// Absent, "none" and "transparent" all mean no fill. Any other string goes to fillBrush.
bool isNoFill(const std::optional<std::string>& fill) {
    return !fill || *fill == "none" || *fill == "transparent";
}

void paintVector(QPainter& painter, const Node& node, const Bounds& box,
                 const NodePaintContext& context) {
    const QRectF& limit = context.limit;
    // Nothing is drawn for a path with no points or with any non-finite point.
    if (!node.pathPoints || node.pathPoints->empty() || !isFinitePath(*node.pathPoints))
        return;
    const bool closed = node.closed.value_or(false);
    const QPainterPath path = vectorPath(*node.pathPoints, closed);
    const QTransform saved = painter.worldTransform();
    // Path points are relative to the node's origin, so the painter is moved there. The fill box
    // is likewise local, at (0, 0) with the node's size.
    painter.translate(node.x, node.y);
    const Bounds local{0, 0, box.width, box.height};
    // Only a closed path of at least three points with a real fill is filled. Open paths get the
    // stroke alone.
    const bool filled = closed && node.pathPoints->size() >= 3 && !isNoFill(node.fill);
    const auto brush = filled ? fillBrush(node, local) : std::nullopt;
    const auto width = positiveStroke(node);
    const auto strokeColour = node.stroke ? parseColour(*node.stroke) : std::nullopt;
    const std::optional<QPen> pen =
        width && strokeColour ? std::optional(roundPen(*strokeColour, *width)) : std::nullopt;

    if (const auto shadow = shadowStyle(node)) {
        // The shadow pass casts the fill's shadow, or the stroke's for an open or unfilled path.
        if (filled) {
            if (brush) {
                castShadow(
                    painter, path.boundingRect(), *shadow, context.shadowAnchor,
                    [&](QPainter& p, const QRectF& area) { fillInView(p, path, *brush, area); });
                fillInView(painter, path, *brush, limit);
            }
        } else if (pen) {
            // The shadow extent grows by half the stroke plus one unit on each side to take in the
            // stroke's outer half. A width of 4 grows it by 3.
            const double grow = *width / 2 + 1;
            castShadow(painter, path.boundingRect().adjusted(-grow, -grow, grow, grow), *shadow,
                       context.shadowAnchor,
                       [&](QPainter& p, const QRectF& area) { strokeInView(p, path, *pen, area); });
            strokeInView(painter, path, *pen, limit);
        }
    }
    // The fill loses its antialiasing only when the round pen is opaque and wide enough on the
    // device to cover its edge.
    if (brush)
        fillUnder(painter, path, *brush, limit,
                  pen && strokeHidesFillEdge(painter, pen->color(), *width));
    if (pen)
        strokeInView(painter, path, *pen, limit);
    painter.setWorldTransform(saved);
}

void paintImage(QPainter& painter, const Node& node, const Bounds& box, NodePaintContext& context) {
    const QRectF rect = rectOf(normalizedBox(box));
    // An outline placeholder is drawn instead when there is no image cache, no source, or no
    // usable image for it.
    if (context.images && node.src) {
        // Asked for at the size it covers on the device, so a large picture is drawn from the
        // reduced copy nearest that size rather than from all its pixels.
        const QImage image =
            context.images->image(*node.src, painter.deviceTransform().mapRect(rect).size());
        if (!image.isNull() && image.width() > 0) {
            painter.drawImage(rect, image);
            return;
        }
    }
    QPainterPath outline;
    outline.addRect(rect);
    strokeInView(painter, outline, shapePen(kFrameOutline, 1), context.limit);
}

void paintMarker(QPainter& painter, const MarkerShape& marker, const QPen& pen,
                 const QColor& colour, const QRectF& limit) {
    QPainterPath path;
    // A circle is filled or stroked around its centre. A bar is an open segment from points[0] to
    // points[1]. Every other kind is the polygon through its points.
    if (marker.kind == MarkerKind::Circle) {
        path.addEllipse(toQPointF(marker.centre), marker.radius, marker.radius);
    } else if (marker.kind == MarkerKind::Bar) {
        path.moveTo(marker.points[0].x, marker.points[0].y);
        path.lineTo(marker.points[1].x, marker.points[1].y);
    } else {
        path = polygonPath(marker.points);
    }
    // Filled markers take the plain colour. Outlined ones take the line's own pen, dashes
    // included.
    if (marker.filled)
        fillInView(painter, path, colour, limit);
    else
        strokeInView(painter, path, pen, limit);
}

void paintLine(QPainter& painter, const Node& node, const QRectF& limit) {
    const auto width = positiveStroke(node);
    const auto colour = node.stroke ? parseColour(*node.stroke) : std::nullopt;
    // Lines have no fill, so nothing is drawn without a usable stroke width and colour.
    if (!width || !colour)
        return;
    QPen pen = roundPen(*colour, *width);
    const auto dashes = dashPattern(node.lineDash);
    setWorldDashes(pen, dashes);
    const LineEnds ends = storedLineEnds(node);
    // The disc-plus-flat-body path needs all four conditions. Under any translucency, the discs
    // overlapping the body's ends would blend twice and show darker caps.
    if (dashes.empty() && !isCurvedLine(node) && colour->alpha() == 255 && painter.opacity() >= 1) {
        // Qt strokes a straight, opaque, flat-ended line on a fast path but a round-ended one
        // through its general rasterizer, many times slower on long lines. The round ends are
        // added as discs; over an opaque colour the overlap does not show.
        QPen flat = pen;
        flat.setCapStyle(Qt::FlatCap);
        QPainterPath body(toQPointF(ends.start));
        body.lineTo(toQPointF(ends.end));
        painter.strokePath(body, flat);
        for (const Point end : {ends.start, ends.end}) {
            QPainterPath disc;
            disc.addEllipse(toQPointF(end), *width / 2, *width / 2);
            fillInView(painter, disc, *colour, limit);
        }
    } else {
        strokeInView(painter, linePath(node), pen, limit);
    }

    // Markers are placed at the stored ends, with sizes derived from the stroke width.
    const MarkerAngles angles = markerAngles(node);
    if (auto start =
            markerShape(ends.start, angles.start, parseMarkerKind(node.startEndpoint), *width))
        paintMarker(painter, *start, pen, *colour, limit);
    if (auto end = markerShape(ends.end, angles.end, parseMarkerKind(node.endEndpoint), *width))
        paintMarker(painter, *end, pen, *colour, limit);
}

// Calls line(number, text) for each line of a text, line feeds apart.
template <class Line> void forEachLine(std::string_view text, Line&& line) {
    // The number counts every line, empty ones included, so later lines keep their positions.
    // "a\n\nb" gives (0, "a"), (1, ""), (2, "b"), and a trailing line feed gives one last empty
    // line.
    for (int number = 0;; ++number) {
        const auto feed = text.find('\n');
        line(number, text.substr(0, feed));
        if (feed == std::string_view::npos)
            return;
        text.remove_prefix(feed + 1);
    }
}

// Where a text's lines are anchored, and the part of each line's advance left of the anchor.
struct TextAnchor {
    // World x that every line of the text is aligned to.
    double x = 0;
    // 0 for left, 0.5 for centre, 1 for right: the fraction of each line's advance drawn left of
    // x.
    double share = 0;
};

TextAnchor textAnchor(const Node& node, double width) {
    // A missing or unrecognised alignment, "start" included, falls back to left.
    const std::string_view align = node.textAlign ? std::string_view(*node.textAlign) : "left";
    if (align == "center")
        return {node.x + width / 2, 0.5};
    if (align == "right" || align == "end")
        return {node.x + width, 1};
    return {node.x, 0};
}

// Text too small to read, as an interactive view draws it: a faint bar over the band of each
// line where lower-case letters put their ink, as long as the line's estimated advance.
void paintTextBars(QPainter& painter, const Node& node, QColor colour, double size,
                   double lineHeight, TextAnchor anchor) {
    constexpr double kBandTop = 0.35;    // of the font size, below the line's top
    constexpr double kBandHeight = 0.5;  // of the font size
    constexpr double kInkCoverage = 0.4; // of the band that glyphs cover, roughly
    // The colour keeps 40% of its alpha, so opaque text becomes 0.4 alpha bars.
    colour.setAlphaF(colour.alphaF() * kInkCoverage);
    forEachLine(*node.text, [&](int line, std::string_view part) {
        if (part.empty())
            return;
        const double advance = estimateTextWidth(part, size);
        painter.fillRect(QRectF(anchor.x - advance * anchor.share,
                                node.y + line * size * lineHeight + kBandTop * size, advance,
                                kBandHeight * size),
                         colour);
    });
}

void paintText(QPainter& painter, const Node& node, NodePaintContext& context) {
    const double size = node.fontSize.value_or(kDefaultFontSize);
    // A missing width of 0 puts centre and right anchors at node.x itself.
    const double lineHeight = node.lineHeight.value_or(1.2);
    const double width = node.width.value_or(0);
    if (!std::isfinite(size) || size <= 0 || !std::isfinite(lineHeight) || !std::isfinite(width))
        return;
    const auto colour = node.fill ? parseColour(*node.fill) : std::nullopt;
    if (!colour || !node.text || node.text->empty())
        return;
    const TextAnchor anchor = textAnchor(node, width);
    // At font size 12 and 0.2 device pixels per unit, the text is 2.4 pixels tall, under
    // kTextBarPixels, so an interactive view draws bars instead of glyphs.
    const double devicePixelsPerUnit = std::sqrt(std::abs(painter.worldTransform().determinant()));
    if (context.detail == DrawingDetail::Interactive &&
        size * devicePixelsPerUnit < paint_metrics::kTextBarPixels) {
        paintTextBars(painter, node, *colour, size, lineHeight, anchor);
        return;
    }
    const TextFace& face = context.fonts.face(node.fontFamily.value_or("Inter, sans-serif"),
                                              node.fontWeight.value_or(400), size);
    painter.setFont(face.font);
    painter.setPen(*colour);
    const QTransform saved = painter.worldTransform();
    forEachLine(*node.text, [&](int line, std::string_view part) {
        if (part.empty())
            return;
        const QString text = QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()));
        // Each line starts again from the saved transform before being moved to its own top and
        // scaled, so no line's scale compounds onto the next.
        painter.setWorldTransform(saved);
        painter.translate(anchor.x, node.y + line * size * lineHeight);
        painter.scale(face.scale, face.scale);
        // Left-aligned lines need no advance, which spares measuring them.
        const double advance = anchor.share == 0 ? 0 : face.metrics.horizontalAdvance(text);
        // Drawing at the ascent puts the line's top, not its baseline, at the line's y.
        painter.drawText(QPointF(-advance * anchor.share, face.metrics.ascent()), text);
    });
    painter.setWorldTransform(saved);
}

} // namespace

// Builds "name · W × H" from the frame's size, with a missing size shown as 0. floor(v + 0.5)
// rounds halves upward: 12.5 gives 13 and -12.5 gives -12.
std::string frameTitle(const Node& frame) {
    // Whole numbers rounded halves up, as the title has always shown them.
    auto rounded = [](double v) { return formatNumber(std::floor(v + 0.5)); };
    return frame.name + " · " + rounded(frame.width.value_or(0)) + " × " +
           rounded(frame.height.value_or(0));
}

void paintNode(QPainter& painter, const Node& node, NodePaintContext& context) {
    // Pages and groups have nothing of their own to draw.
    if (node.type == NodeType::Page || node.type == NodeType::Group)
        return;
    const auto bounds = getNodeBounds(node);
    if (!bounds || !isFiniteBounds(*bounds) || !std::isfinite(node.rotation))
        return;
    // A NaN opacity draws as 1, and other values are clamped to [0, 1]. A fully transparent node
    // is skipped before any painter state changes.
    const double opacity = std::isfinite(node.opacity) ? std::clamp(node.opacity, 0.0, 1.0) : 1.0;
    if (opacity == 0)
        return;

    const QTransform saved = painter.worldTransform();
    // Rotation is in degrees about the centre of the node's bounds.
    if (node.rotation != 0) {
        const QPointF centre(bounds->x + bounds->width / 2, bounds->y + bounds->height / 2);
        painter.translate(centre);
        painter.rotate(node.rotation);
        painter.translate(-centre);
    }
    painter.setOpacity(opacity);
    switch (node.type) {
    case NodeType::Frame:
        paintFrame(painter, node, *bounds, context);
        break;
    case NodeType::Rectangle:
        paintRectangle(painter, node, *bounds, context);
        break;
    case NodeType::Ellipse:
        paintEllipse(painter, node, *bounds, context);
        break;
    case NodeType::Polygon:
    case NodeType::Star:
        paintPolygon(painter, node, *bounds, context);
        break;
    case NodeType::Vector:
        paintVector(painter, node, *bounds, context);
        break;
    case NodeType::Image:
        paintImage(painter, node, *bounds, context);
        break;
    case NodeType::Line:
        paintLine(painter, node, context.limit);
        break;
    case NodeType::Text:
        paintText(painter, node, context);
        break;
    case NodeType::Page:
    case NodeType::Group:
    // Instances and unknown nodes draw nothing here.
    case NodeType::Instance:
    case NodeType::Unknown:
        break;
    }
    // Opacity goes back to 1, not to any value the painter held before the call.
    painter.setOpacity(1);
    painter.setWorldTransform(saved);
}

// Boxes that the node's fill surely covers opaquely. Only an unrotated, fully opaque frame,
// rectangle or ellipse with an opaque brush yields any, and strokes and shadows are not counted.
OpaqueAreas opaqueAreas(const Node& node) {
    OpaqueAreas areas;
    const bool shape = node.type == NodeType::Frame || node.type == NodeType::Rectangle ||
                       node.type == NodeType::Ellipse;
    // An opacity that is not a number draws as 1.
    if (!shape || node.rotation != 0 || node.opacity < 1)
        return areas;
    const auto bounds = getNodeBounds(node);
    if (!bounds || !isFiniteBounds(*bounds))
        return areas;
    const auto brush = fillBrush(node, *bounds);
    if (!brush || !brush->isOpaque())
        return areas;
    const Bounds b = normalizedBox(*bounds);
    const QRectF rect = rectOf(b);
    switch (node.type) {
    case NodeType::Frame:
        areas.boxes[areas.count++] = rect;
        break;
    case NodeType::Rectangle: {
        const double r = clampedCornerRadius(b, node.cornerRadius.value_or(0));
        // A rounded rectangle gives a cross of two boxes that avoid the corner curves. 100×60 with
        // radius 10 gives 80×60 and 100×40; radius 0 gives just the one box.
        areas.boxes[areas.count++] = rect.adjusted(r, 0, -r, 0);
        if (r > 0)
            areas.boxes[areas.count++] = rect.adjusted(0, r, 0, -r);
        break;
    }
    case NodeType::Ellipse: {
        // The inscribed box's corners lie on the ellipse, at 45° on the unit circle.
        const double inset = (1 - std::numbers::sqrt2 / 2) / 2;
        areas.boxes[areas.count++] =
            rect.adjusted(b.width * inset, b.height * inset, -b.width * inset, -b.height * inset);
        break;
    }
    default:
        break;
    }
    return areas;
}

} // namespace quorvia
