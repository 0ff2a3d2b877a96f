// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace quorvia {
struct LibrarySymbol;
}

namespace quorvia::ui {

// A library drawing's strokes in its own drawing space (viewBox units), one subpath each, a
// closed stroke closed. Strokes that cannot be read are left out.
QPainterPath librarySymbolPath(const LibrarySymbol& symbol);

// Strokes a drawing made by librarySymbolPath into `box`, scaled from its `viewBox` space, in
// `color`, with the 2-unit round stroke the drawings are made for and no fill.
void strokeLibraryDrawing(QPainter& painter, const QPainterPath& drawing, double viewBox,
                          const QRectF& box, const QColor& color);

// Draws the item into `box`, scaled from its drawing space, in `color`, with the 2-unit round
// stroke it is made for and no fill. An item without strokes draws nothing.
void drawLibrarySymbol(QPainter& painter, const LibrarySymbol& symbol, const QRectF& box,
                       const QColor& color);

} // namespace quorvia::ui
