// SPDX-License-Identifier: MIT
#pragma once

#include "editor/canvas/render_scene.h"
#include "editor/canvas/tile_grid.h"

#include <QImage>
#include <cstddef>
#include <functional>

class QThreadPool;

namespace quorvia {

class ImageCache;

// The threads tiles are drawn on, one per core. Pending work is dropped and running work waited
// for when the application object goes.
QThreadPool& tileRasterPool();

// Runs job(0) … job(count - 1) on the tile threads and the calling thread together and returns
// once all have ended. Jobs must be independent of each other.
void runInParallel(std::size_t count, const std::function<void(std::size_t)>& job);

// The background, the nodes and, when the setting has it, the pixel grid of one tile, exactly
// as a view with that setting draws them there. Safe on any thread: the list is only read.
QImage renderTile(const DrawList& list, const TileSetting& setting, TileIndex tile,
                  ImageCache* images);

// The whole frame of renderScene drawn onto `target` (whose device size is the inputs' size
// times their base scale): the node layer in tiles on every core, then the chrome.
void renderSceneTiled(QImage& target, const RenderInputs& inputs);

} // namespace quorvia
