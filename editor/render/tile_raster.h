// SPDX-License-Identifier: MIT
#pragma once

#include "editor/render/render_scene.h"
#include "editor/render/tile_grid.h"

#include <QImage>
#include <cstddef>
#include <functional>
#include <vector>

class QThreadPool;

namespace quorvia {

class ImageCache;

// The threads a frame's missing tiles are drawn on, one per core. Pending work is dropped and
// running work waited for when the application object goes.
QThreadPool& tileRasterPool();
// The threads tiles are drawn on ahead of need, one fewer than the cores (at least one), so the
// interface always has a core of its own.
QThreadPool& backgroundTilePool();

// Runs job(0) … job(count - 1) on the tile threads and the calling thread together and returns
// once all have ended. Jobs must be independent of each other.
void runInParallel(std::size_t count, const std::function<void(std::size_t)>& job);

// A part of a surface: the device pixels `area` of a surface drawn at `zoom` and `ratio` whose
// camera sits `offsetX`, `offsetY` device pixels from the surface's origin.
struct SurfacePart {
    double offsetX = 0;
    double offsetY = 0;
    double zoom = 1;
    double ratio = 1;
    bool pixelGrid = false;
    DrawingDetail detail = DrawingDetail::Full;
    QRect area;
};

// The background, the nodes and, when asked, the pixel grid of the part, as the whole surface
// shows them there. Safe on any thread: the list is only read.
QImage renderSurfacePart(const DrawList& list, const SurfacePart& part, ImageCache* images);

// The tiles of a range of a setting, drawn together so that nodes across their seams are drawn
// once, in row-major order.
std::vector<QImage> renderTiles(const DrawList& list, const TileSetting& setting,
                                const TileRange& tiles, ImageCache* images);

// The pixels of one tile (counted from its corner) that a change made stale.
QImage renderTilePart(const DrawList& list, const TileSetting& setting, TileIndex tile,
                      const QRect& pixels, ImageCache* images);

// The whole frame of renderScene drawn onto `target` (whose device size is the inputs' size
// times their base scale): the node layer and pixel grid in tiles on every core, exactly as
// the canvas draws them, then the chrome.
void renderSceneTiled(QImage& target, const RenderInputs& inputs);

} // namespace quorvia
