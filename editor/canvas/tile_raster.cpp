// SPDX-License-Identifier: MIT
#include "editor/canvas/tile_raster.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace quorvia {
namespace {

void stopTileThreads() {
    tileRasterPool().clear();
    tileRasterPool().waitForDone();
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

QImage renderTile(const DrawList& list, const TileSetting& setting, TileIndex tile,
                  ImageCache* images) {
    // Qt's strokers treat the edge of the image they draw into specially, which shows as small
    // differences next to it; drawn with a margin, those fall outside the tile.
    constexpr int kMargin = 8;
    constexpr int kDrawn = kTileSize + 2 * kMargin;
    QImage image(kDrawn, kDrawn, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    const TileLayout layout(setting);
    const TileLayout::TileCamera camera = layout.tileCamera(tile, kMargin);
    RenderInputs inputs;
    inputs.width = kDrawn / setting.ratio;
    inputs.height = kDrawn / setting.ratio;
    inputs.baseScale = setting.ratio;
    inputs.camera = Camera{camera.x, camera.y, camera.zoom};
    inputs.drawList = &list;
    inputs.images = images;
    {
        QPainter painter(&image);
        renderNodeLayer(painter, inputs);
        if (setting.pixelGrid)
            renderPixelGrid(painter, inputs);
    }
    return image.copy(kMargin, kMargin, kTileSize, kTileSize);
}

void renderSceneTiled(QImage& target, const RenderInputs& inputs) {
    const double base =
        std::isfinite(inputs.baseScale) && inputs.baseScale > 0 ? inputs.baseScale : 1;
    const auto view = tiledView(inputs.camera.x, inputs.camera.y, inputs.camera.zoom, base,
                                target.width(), target.height());
    if (!view || target.isNull() || target.format() != QImage::Format_ARGB32_Premultiplied) {
        QPainter painter(&target);
        renderScene(painter, inputs);
        return;
    }
    std::vector<QRect> regions;
    view->visible.forEach([&](TileIndex tile) {
        const QRect region = view->tileOnSurface(tile).intersected(target.rect());
        if (!region.isEmpty())
            regions.push_back(region);
    });
    // Each region is drawn through an image that shares the target's pixels, so the threads
    // write straight into their own parts of it.
    uchar* const pixels = target.bits();
    const qsizetype stride = target.bytesPerLine();
    runInParallel(regions.size(), [&](std::size_t k) {
        const QRect& region = regions[k];
        QImage part(pixels + region.y() * stride + region.x() * 4, region.width(), region.height(),
                    stride, QImage::Format_ARGB32_Premultiplied);
        RenderInputs partInputs;
        partInputs.width = region.width() / base;
        partInputs.height = region.height() / base;
        partInputs.baseScale = base;
        partInputs.camera = Camera{inputs.camera.x - region.x() / base,
                                   inputs.camera.y - region.y() / base, inputs.camera.zoom};
        partInputs.drawList = inputs.drawList;
        partInputs.images = inputs.images;
        QPainter painter(&part);
        renderNodeLayer(painter, partInputs);
    });
    QPainter painter(&target);
    renderChrome(painter, inputs);
}

} // namespace quorvia
