// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/node.h"
#include "editor/render/paint_metrics.h"
#include "editor/render/paint_style.h"

#include <QPoint>
#include <QRectF>
#include <array>
#include <string>

class QPainter;

namespace quorvia {

class ImageCache;

// What drawing the nodes of one frame shares: the thread's faces, the picture cache, and the
// area worth drawing in, in the painter's device coordinates (the surface and a margin).
struct NodePaintContext {
    FontCache& fonts = threadFontCache();
    ImageCache* images = nullptr;
    QRectF limit;
    // A device point fixed to the canvas, not to the painted area: shadows blurred at reduced
    // size align their coarse grid to it, so a tile and the whole view blur alike.
    QPoint shadowAnchor;
    DrawingDetail detail = DrawingDetail::Full;
};

// Draws one node in world units under the painter's current transform: rotated about its box
// centre, at its own opacity, by the rules of its type. Pages, groups, instances, nodes without
// a box and nodes with numbers that are not finite draw nothing. The painter's transform and
// opacity are as before afterwards.
void paintNode(QPainter& painter, const Node& node, NodePaintContext& context);

// Boxes (world units) where the node paints every point fully opaque, so that nothing under it
// shows there. Only an unrotated, fully opaque node with an opaque fill has any: a frame's box;
// a rectangle's box less its rounded corners, as two crossing boxes; the box inscribed in an
// ellipse.
struct OpaqueAreas {
    std::array<QRectF, 2> boxes;
    int count = 0;
};
OpaqueAreas opaqueAreas(const Node& node);

// The frame title text: "<name> · <width> × <height>", sizes rounded to whole numbers.
std::string frameTitle(const Node& frame);

} // namespace quorvia
