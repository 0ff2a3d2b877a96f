// SPDX-License-Identifier: MIT
#pragma once

#include "editor/geometry/draft.h"
#include "editor/geometry/page_scene.h"
#include "editor/geometry/snapping.h"
#include "editor/model/document.h"
#include "editor/model/geometry_types.h"
#include "editor/model/node.h"
#include "editor/render/paint_metrics.h"
#include "editor/render/reach_grid.h"

#include <QRectF>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QColor;
class QPainter;

namespace quorvia {

class ImageCache;

// What a node can touch on screen, for skipping nodes outside the view: its box (rotation
// included) grown by half its stroke and the line markers in world units, plus `shadowPixels`
// more in surface pixels for a drop shadow (offset and blur do not grow with the zoom). `valid`
// is false for nodes that draw nothing: pages, groups, nodes without a finite box.
struct NodeReach {
    Bounds box;
    float shadowPixels = 0;
    bool valid = false;

    bool operator==(const NodeReach&) const = default;
};

NodeReach nodeReach(const Node& node);

// The drawable list of a page with each node's reach, built once per document change and
// reused for every frame until the next one (camera moves do not rebuild it). The nodes are
// not copied: `nodes` views the list `drawn` keeps alive, on the canvas the page scene's paint
// order.
class RunPictures;

// The runs of a draw list that repeat a model run moved (instances of one component, see
// InstanceRun), with the reach of all of each run's entries and, per entry, its run (kNone for
// entries of no run; empty without runs). An interactive view draws a run that is small on
// screen as one picture of its model, kept in `pictures` for the list's life.
struct RepeatedRuns {
    static constexpr std::uint32_t kNone = UINT32_MAX;
    std::vector<InstanceRun> runs;
    std::vector<NodeReach> reach;
    std::vector<std::uint32_t> runOf;
    std::shared_ptr<RunPictures> pictures;
};

struct DrawList {
    std::span<const NodePtr> nodes;
    std::vector<NodeReach> reach; // same length as nodes
    ReachGrid grid;               // of `reach`; frames look at every node while it is not
    std::shared_ptr<const std::vector<NodePtr>> drawn; // what `nodes` views
    RepeatedRuns repeated;
};

// The draw list of a list of nodes, kept as it is.
DrawList makeDrawList(std::shared_ptr<const std::vector<NodePtr>> drawable);
// The same, taking the reach of each record `before` holds at the same place instead of
// measuring it again, and its grid when no reach changed: after an edit most records are the
// very ones of the last list, and an edit of colours moves nothing.
DrawList makeDrawList(std::shared_ptr<const std::vector<NodePtr>> drawable, const DrawList& before);
DrawList makeDrawList(std::vector<NodePtr> drawable);
// The same when each node's reach is known already (`reach` pairs with `drawable`).
DrawList makeDrawList(std::vector<NodePtr> drawable, std::vector<NodeReach> reach);

// Antialiased edges spill this many logical pixels past a shape's geometry.
inline constexpr double kEdgeSpillPixels = 2;

// The colour under every node.
QColor canvasBackground();

// Everything one frame is drawn from. Sizes are logical pixels; `baseScale` is surface pixels
// per logical pixel (the device-pixel ratio on screen, 1 for export).
struct RenderInputs {
    double width = 0;
    double height = 0;
    double baseScale = 1;
    Camera camera;
    const DrawList* drawList = nullptr;
    std::span<const std::string> selectedIds;
    std::optional<DraftShape> draft;
    bool showGrid = false;
    std::optional<Bounds> marquee;
    bool allowTransformHandles = true;
    std::span<const SnapGuide> snapGuides;
    // Where selected ids are found for their outline and handles (PageScene::forSelection: lines
    // as drawn, any other node of the document); without it, in the draw list.
    const PageScene* page = nullptr;
    std::optional<PenPreview> pen;
    // Decoded pictures for image nodes; without a cache images draw as their outline.
    ImageCache* images = nullptr;
    // When set, only nodes reaching this rectangle of the surface (device pixels) are drawn and
    // the rest of the surface may stay incomplete: for drawing with a margin that is cut off.
    std::optional<QRectF> drawnArea;
    DrawingDetail detail = DrawingDetail::Full;
};

// Draws one frame onto the painter's device: the node layer, then the chrome over it. Keeps
// nothing between calls except what the image cache holds.
void renderScene(QPainter& painter, const RenderInputs& inputs);
// The bottom of a frame: the background and the nodes, culled to the view.
void renderNodeLayer(QPainter& painter, const RenderInputs& inputs);
// The node layer of an unclipped painter on a 32-bit image drawn in up to `bands` horizontal
// bands at once (0: one per tile thread), each on a thread, with the same pixels as
// renderNodeLayer, and with `showGrid` the pixel grid over it as renderPixelGrid draws it. False,
// having drawn nothing, for any other painter, or when the image is too small to share out.
bool renderNodeLayerInBands(QPainter& painter, const RenderInputs& inputs, std::size_t bands = 0);
// The editing chrome over the nodes: pixel grid (when shown), draft, pen preview, marquee, snap
// guides, selection outlines and transform handles, in that order.
void renderChrome(QPainter& painter, const RenderInputs& inputs);
// The pixel grid alone, inside the frames in view, whether or not `showGrid` is set.
void renderPixelGrid(QPainter& painter, const RenderInputs& inputs);

} // namespace quorvia
