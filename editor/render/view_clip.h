// SPDX-License-Identifier: MIT
#pragma once

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

class QBrush;
class QPainter;
class QPen;

namespace quorvia {

// Fills and strokes that keep their cost in proportion to what shows. Qt's rasterizer walks
// every scanline a shape spans, on the surface or not, so a long line at a high zoom costs as
// if the surface were many times larger. Outlines a thousand device pixels or more across are
// cut to `limit` (a rectangle in the painter's logical device coordinates, a margin beyond the
// surface) first; the cut edges lie outside the surface, so what shows is the same. Outlines
// that miss the limit are not drawn.

void fillInView(QPainter& painter, const QPainterPath& path, const QBrush& brush,
                const QRectF& limit);
// The same for a rectangle, kept on Qt's fast rectangle path while the transform does not turn.
void fillRectInView(QPainter& painter, const QRectF& rect, const QBrush& brush,
                    const QRectF& limit);
void strokeInView(QPainter& painter, const QPainterPath& path, const QPen& pen,
                  const QRectF& limit);

// The polygon cut to the rectangle (Sutherland–Hodgman); filling it with either fill rule
// covers the same points inside the rectangle as the polygon does.
QPolygonF clipPolygon(const QPolygonF& polygon, const QRectF& rect);

} // namespace quorvia
