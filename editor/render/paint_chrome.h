// SPDX-License-Identifier: MIT
#pragma once

#include "editor/geometry/camera.h"
#include "editor/geometry/draft.h"
#include "editor/geometry/handles.h"
#include "editor/geometry/snapping.h"
#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

class QPainter;

namespace quorvia {

// The editing chrome drawn over the nodes. Every function draws in world units under the
// painter's camera transform; sizes said to be logical pixels are divided by `zoom`.

// The pixel grid's lines, clipped to the union of the frames' boxes (rotation ignored); nothing
// without a frame.
void paintPixelGrid(QPainter& painter, const PixelGrid& grid, std::span<const Bounds> frames,
                    double zoom);
// The shape being dragged out: dashed blue outline over a faint blue fill.
void paintDraft(QPainter& painter, const DraftShape& draft);
// The unfinished pen path, its points, handles and the closing ring.
void paintPenPreview(QPainter& painter, const PenPreview& pen);
// The rubber band of a marquee selection.
void paintMarquee(QPainter& painter, const Bounds& marquee);
// Alignment guides, one surface pixel wide: `surfaceScale` is surface pixels per logical pixel.
void paintSnapGuides(QPainter& painter, std::span<const SnapGuide> guides, double zoom,
                     double surfaceScale);
// A selected node's outline: a line's highlighted path and end circles, else the dashed box
// 2 units outside its bounds, turned with the node.
void paintSelectionOutline(QPainter& painter, const Node& node, double zoom);

// The handles of the one selected node: 8-pixel squares, and the rotation circle joined to the
// top handle.
void paintTransformHandles(QPainter& painter, const Node& node, double zoom);

} // namespace quorvia
