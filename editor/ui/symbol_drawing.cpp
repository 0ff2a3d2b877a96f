// SPDX-License-Identifier: MIT
#include "editor/ui/symbol_drawing.h"

#include "editor/document/symbol_library.h"
#include "editor/geometry/path_measure.h"

#include <QPainter>
#include <QPen>

namespace quorvia::ui {
namespace {
// Fine enough that curves stay smooth even on a large contact sheet.
constexpr double kDrawingSpacing = 0.1;
// The width is in viewBox units, so it scales along with the drawing.
constexpr double kStrokeWidth = 2;
} // namespace

QPainterPath librarySymbolPath(const LibrarySymbol& symbol) {
    QPainterPath path;
    for (const LibraryPath& stroke : symbol.paths) {
        // Each stroke's path data is parsed separately. A stroke that cannot be parsed, or that
        // gives no points, is skipped, and the remaining strokes are still drawn.
        const auto segments = parsePathData(stroke.d);
        if (!segments)
            continue;
        // The curve is sampled every 0.1 units and joined with straight lines into one subpath.
        const auto points = pointsAtEqualLength(*segments, kDrawingSpacing, 8);
        if (points.empty())
            continue;
        path.moveTo(points.front().x, points.front().y);
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i].x, points[i].y);
        if (stroke.closed)
            path.closeSubpath();
    }
    return path;
}

void strokeLibraryDrawing(QPainter& painter, const QPainterPath& drawing, double viewBox,
                          const QRectF& box, const QColor& color) {
    // Writing the test as !(viewBox > 0) also rejects NaN, as well as zero and negative sizes.
    if (drawing.isEmpty() || !(viewBox > 0))
        return;
    // Saving and restoring leaves the caller's transform, pen and brush as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // A viewBox of 24 drawn into a 48×48 box scales by 2, so the pen draws 4 px wide. A box that
    // is not square stretches the drawing.
    painter.scale(box.width() / viewBox, box.height() / viewBox);
    painter.setPen(QPen(color, kStrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(drawing);
    painter.restore();
}

void drawLibrarySymbol(QPainter& painter, const LibrarySymbol& symbol, const QRectF& box,
                       const QColor& color) {
    strokeLibraryDrawing(painter, librarySymbolPath(symbol), symbol.viewBox, box, color);
}

} // namespace quorvia::ui
