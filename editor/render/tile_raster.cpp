// SPDX-License-Identifier: MIT
#include "editor/render/tile_raster.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace quorvia {
namespace {

void stopTileThreads() {
    for (QThreadPool* pool : {&tileRasterPool(), &backgroundTilePool()}) {
        pool->clear();
        pool->waitForDone();
    }
}

struct Batch {
    std::size_t count = 0;
    const std::function<void(std::size_t)>* job = nullptr;
    std::atomic<std::size_t> next{0};
    std::size_t finished = 0; // guarded by mutex
    std::mutex mutex;
    std::condition_variable allFinished;

    // Takes jobs until none is left. `job` is only touched for a taken job, and the caller
    // waits for every taken job to finish, so a helper that starts late never touches it.
    void work() {
        for (std::size_t k; (k = next.fetch_add(1)) < count;) {
            (*job)(k);
            std::lock_guard lock(mutex);
            if (++finished == count)
                allFinished.notify_all();
        }
    }
};

} // namespace

QThreadPool& tileRasterPool() {
    static QThreadPool pool;
    static std::once_flag setUp;
    std::call_once(setUp, [] {
        pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        qAddPostRoutine(stopTileThreads);
    });
    return pool;
}

QThreadPool& backgroundTilePool() {
    static QThreadPool pool;
    static std::once_flag setUp;
    std::call_once(setUp, [] {
        pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        tileRasterPool(); // whose set-up stops both pools at exit
    });
    return pool;
}

void runInParallel(std::size_t count, const std::function<void(std::size_t)>& job) {
    if (count == 0)
        return;
    auto batch = std::make_shared<Batch>();
    batch->count = count;
    batch->job = &job;
    QThreadPool& pool = tileRasterPool();
    const std::size_t helpers =
        std::min(count - 1, static_cast<std::size_t>(std::max(0, pool.maxThreadCount())));
    for (std::size_t i = 0; i < helpers; ++i)
        pool.start([batch] { batch->work(); }, 1);
    batch->work();
    std::unique_lock lock(batch->mutex);
    batch->allFinished.wait(lock, [&] { return batch->finished == count; });
}

QImage renderSurfacePart(const DrawList& list, const SurfacePart& part, ImageCache* images) {
    // Qt's strokers treat the edge of the image they draw into specially, which shows as small
    // differences next to it; drawn with a margin, those fall outside the part.
    constexpr int kMargin = 8;
    const QRect& area = part.area;
    QImage image(area.width() + 2 * kMargin, area.height() + 2 * kMargin,
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // Whole device pixels are moved before the one division, which keeps the camera's error as
    // small as can be.
    RenderInputs inputs;
    inputs.width = image.width() / part.ratio;
    inputs.height = image.height() / part.ratio;
    inputs.baseScale = part.ratio;
    inputs.camera = Camera{(part.offsetX - (area.x() - kMargin)) / part.ratio,
                           (part.offsetY - (area.y() - kMargin)) / part.ratio, part.zoom};
    inputs.drawList = &list;
    inputs.images = images;
    inputs.drawnArea = QRectF(kMargin, kMargin, area.width(), area.height());
    inputs.detail = part.detail;
    {
        QPainter painter(&image);
        renderNodeLayer(painter, inputs);
        if (part.pixelGrid)
            renderPixelGrid(painter, inputs);
    }
    return image.copy(kMargin, kMargin, area.width(), area.height());
}

namespace {

// A part of the canvas of a setting whose pixels are counted from the corner of a tile: canvas
// pixel numbers far out do not fit the integers of an image area.
SurfacePart fromCorner(const TileSetting& setting, TileIndex corner) {
    SurfacePart part;
    part.offsetX = static_cast<double>(setting.phaseX) / TileSetting::kPhaseSteps -
                   static_cast<double>(corner.column) * kTileSize;
    part.offsetY = static_cast<double>(setting.phaseY) / TileSetting::kPhaseSteps -
                   static_cast<double>(corner.row) * kTileSize;
    part.zoom = setting.zoom;
    part.ratio = setting.ratio;
    part.pixelGrid = setting.pixelGrid;
    part.detail = setting.detail;
    return part;
}

} // namespace

QImage renderTilePart(const DrawList& list, const TileSetting& setting, TileIndex tile,
                      const QRect& pixels, ImageCache* images) {
    SurfacePart part = fromCorner(setting, tile);
    part.area = pixels;
    return renderSurfacePart(list, part, images);
}

std::vector<QImage> renderTiles(const DrawList& list, const TileSetting& setting,
                                const TileRange& tiles, ImageCache* images) {
    std::vector<QImage> out;
    if (tiles.empty())
        return out;
    SurfacePart part = fromCorner(setting, {tiles.firstColumn, tiles.firstRow});
    part.area = QRect(0, 0, static_cast<int>(tiles.lastColumn - tiles.firstColumn + 1) * kTileSize,
                      static_cast<int>(tiles.lastRow - tiles.firstRow + 1) * kTileSize);
    const QImage drawn = renderSurfacePart(list, part, images);
    tiles.forEach([&](TileIndex tile) {
        out.push_back(
            drawn.isNull()
                ? QImage()
                : drawn.copy(static_cast<int>(tile.column - tiles.firstColumn) * kTileSize,
                             static_cast<int>(tile.row - tiles.firstRow) * kTileSize, kTileSize,
                             kTileSize));
    });
    return out;
}

void renderSceneTiled(QImage& target, const RenderInputs& inputs) {
    const double base =
        std::isfinite(inputs.baseScale) && inputs.baseScale > 0 ? inputs.baseScale : 1;
    const auto view = tiledView(inputs.camera.x, inputs.camera.y, inputs.camera.zoom, base,
                                target.width(), target.height());
    if (!view || !inputs.drawList || target.isNull() ||
        target.format() != QImage::Format_ARGB32_Premultiplied) {
        QPainter painter(&target);
        renderScene(painter, inputs);
        return;
    }
    // Blocks of 2 × 2 tiles: fewer nodes lie across their seams, and there are still enough of
    // them to keep every core busy.
    std::vector<QRect> parts;
    view->visible.forEach([&](TileIndex tile) {
        if ((tile.column - view->visible.firstColumn) % 2 != 0 ||
            (tile.row - view->visible.firstRow) % 2 != 0)
            return;
        const QRect square = view->tileOnSurface(tile);
        const QRect block(square.topLeft(), square.size() * 2);
        const QRect part = block.intersected(target.rect());
        if (!part.isEmpty())
            parts.push_back(part);
    });
    SurfacePart part;
    part.offsetX = inputs.camera.x * base;
    part.offsetY = inputs.camera.y * base;
    part.zoom = inputs.camera.zoom;
    part.ratio = base;
    part.pixelGrid = inputs.showGrid;
    part.detail = inputs.detail;
    // Each part is drawn as the canvas draws a tile, then copied into its place in the target.
    uchar* const pixels = target.bits();
    const qsizetype stride = target.bytesPerLine();
    runInParallel(parts.size(), [&](std::size_t k) {
        SurfacePart mine = part;
        mine.area = parts[k];
        const QImage drawn = renderSurfacePart(*inputs.drawList, mine, inputs.images);
        if (drawn.isNull())
            return;
        for (int y = 0; y < drawn.height(); ++y)
            std::memcpy(pixels + (mine.area.top() + y) * stride + mine.area.left() * 4,
                        drawn.constScanLine(y), static_cast<std::size_t>(drawn.width()) * 4);
    });
    RenderInputs chrome = inputs;
    chrome.showGrid = false; // the tiles carry it
    QPainter painter(&target);
    renderChrome(painter, chrome);
}

} // namespace quorvia
