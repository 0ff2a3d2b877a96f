// SPDX-License-Identifier: MIT
#include "editor/render/tile_renderer.h"

#include "editor/render/scene_change.h"
#include "editor/render/tile_raster.h"

#include <QObject>
#include <QPainter>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace quorvia {
namespace {

// Background work for tiles in view goes before work for tiles around it.
constexpr int kInViewPriority = 1;
constexpr int kAroundViewPriority = 0;

std::int64_t floorMod(std::int64_t value, std::int64_t by) {
    const std::int64_t rest = value % by;
    return rest < 0 ? rest + by : rest;
}

} // namespace

struct TileRenderer::Job {
    enum State { Queued, Running, Done, Dropped };

    TileSetting setting;
    TileRange tiles; // drawn together
    QRect stale;     // when set, only this part of the one tile is drawn, to repair it
    std::shared_ptr<const DrawList> scene;
    ImageCache* images = nullptr;
    State state = Queued;        // guarded by Shared::mutex
    std::vector<QImage> images_; // one a tile, row-major; written before the state turns Done
};

struct TileRenderer::Shared {
    std::mutex mutex;
    std::condition_variable settled;
    int running = 0;
    // Set when the renderer goes: nothing more is started, nothing more is posted.
    bool closed = false;
    QObject* receiver = nullptr;
    TileRenderer* owner = nullptr;

    // Draws the job unless it was taken, dropped or the renderer is gone; true when it drew.
    // `finished` runs under the lock as the job turns Done, so whoever sees it Done also sees
    // what `finished` did.
    bool run(Job& job, const std::function<void()>& finished = {}) {
        {
            std::lock_guard lock(mutex);
            if (closed || job.state != Job::Queued)
                return false;
            job.state = Job::Running;
            ++running;
        }
        std::vector<QImage> drawn =
            job.stale.isEmpty()
                ? renderTiles(*job.scene, job.setting, job.tiles, job.images)
                : std::vector<QImage>{renderTilePart(*job.scene, job.setting,
                                                     {job.tiles.firstColumn, job.tiles.firstRow},
                                                     job.stale, job.images)};
        std::lock_guard lock(mutex);
        job.images_ = std::move(drawn);
        job.state = Job::Done;
        if (finished)
            finished();
        --running;
        settled.notify_all();
        return true;
    }

    bool drop(Job& job) {
        std::lock_guard lock(mutex);
        if (job.state != Job::Queued)
            return false;
        job.state = Job::Dropped;
        return true;
    }

    void waitUntilSettled(const Job& job) {
        std::unique_lock lock(mutex);
        settled.wait(lock, [&] { return job.state == Job::Done || job.state == Job::Dropped; });
    }
};

TileRenderer::TileRenderer(ImageCache* images, std::size_t budgetBytes)
    : images_(images), cache_(budgetBytes), shared_(std::make_shared<Shared>()),
      receiver_(new QObject) {
    shared_->receiver = receiver_;
    shared_->owner = this;
}

TileRenderer::~TileRenderer() {
    {
        std::unique_lock lock(shared_->mutex);
        shared_->closed = true;
        shared_->receiver = nullptr;
        shared_->owner = nullptr;
        // Tiles being drawn read the image cache, which may go right after the renderer.
        shared_->settled.wait(lock, [&] { return shared_->running == 0; });
    }
    // Deleting the receiver also drops deliveries already posted to it.
    delete receiver_;
}

void TileRenderer::setScene(std::shared_ptr<const DrawList> scene) {
    if (scene == scene_)
        return;
    direct_.reset();
    if (!scene_ || !scene) {
        clear();
    } else {
        const SceneChange change = sceneChange(*scene_, *scene);
        if (change.everything) {
            clear();
        } else {
            for (const NodeReach& reach : change.areas)
                invalidate(reach);
        }
    }
    scene_ = std::move(scene);
}

void TileRenderer::imagesChanged() {
    direct_.reset();
    if (!scene_)
        return;
    // A picture that shows a frame late does no harm, while drawing every tile it covers at
    // once holds up the interface: the tiles on show keep their picture until the ones drawn
    // in the background replace them.
    const std::size_t count = std::min(scene_->nodes.size(), scene_->reach.size());
    for (std::size_t i = 0; i < count; ++i) {
        const NodeReach& reach = scene_->reach[i];
        if (!scene_->nodes[i] || scene_->nodes[i]->type != NodeType::Image || !reach.valid)
            continue;
        if (current_)
            cache_.outdate(reach.box, reach.shadowPixels, current_->setting);
        else
            cache_.invalidate(reach.box, reach.shadowPixels);
        dropJobsMeeting(reach);
    }
}

void TileRenderer::clear() {
    direct_.reset();
    cache_.clear();
    for (const auto& job : inFlight_)
        shared_->drop(*job);
    inFlight_.clear();
    shown_.reset();
}

void TileRenderer::invalidate(const NodeReach& reach) {
    if (!reach.valid)
        return;
    // Tiles on show are repaired where the node reaches rather than drawn whole again.
    cache_.invalidate(reach.box, reach.shadowPixels,
                      current_ ? std::optional(current_->setting) : std::nullopt);
    dropJobsMeeting(reach);
}

void TileRenderer::dropJobsMeeting(const NodeReach& reach) {
    std::erase_if(inFlight_, [&](const std::shared_ptr<Job>& job) {
        const double grow = reach.shadowPixels + kEdgeSpillPixels * job->setting.ratio;
        if (TileLayout(job->setting).tilesMeeting(reach.box, grow, job->tiles).empty())
            return false;
        // A job already running finishes, but its picture is not taken.
        shared_->drop(*job);
        return true;
    });
}

std::shared_ptr<TileRenderer::Job> TileRenderer::jobFor(const TileSetting& setting,
                                                        TileIndex tile) {
    for (const auto& job : inFlight_)
        if (job->tiles.contains(tile) && job->setting == setting)
            return job;
    return nullptr;
}

std::shared_ptr<TileRenderer::Job> TileRenderer::newJob(const TileSetting& setting,
                                                        const TileRange& tiles) const {
    auto job = std::make_shared<Job>();
    job->setting = setting;
    job->tiles = tiles;
    job->scene = scene_;
    job->images = images_;
    return job;
}

std::vector<std::size_t> TileRenderer::nodesPerTile(const TileSetting& setting,
                                                    const TileRange& tiles) const {
    const auto columns = static_cast<std::size_t>(tiles.lastColumn - tiles.firstColumn + 1);
    const auto rows = static_cast<std::size_t>(tiles.lastRow - tiles.firstRow + 1);
    std::vector<std::size_t> counts(columns * rows, 0);
    const TileLayout layout(setting);
    const std::size_t size = std::min(scene_->nodes.size(), scene_->reach.size());
    for (std::size_t i = 0; i < size; ++i) {
        const NodeReach& reach = scene_->reach[i];
        if (!reach.valid)
            continue;
        layout.tilesMeeting(reach.box, reach.shadowPixels, tiles).forEach([&](TileIndex tile) {
            ++counts[static_cast<std::size_t>(tile.row - tiles.firstRow) * columns +
                     static_cast<std::size_t>(tile.column - tiles.firstColumn)];
        });
    }
    return counts;
}

void TileRenderer::runRepairs(const std::vector<std::shared_ptr<Job>>& repairs) {
    runInParallel(repairs.size(), [&](std::size_t k) { shared_->run(*repairs[k]); });
    for (const auto& job : repairs)
        takeTiles(*job, [](TileIndex) {});
}

void TileRenderer::takeTiles(Job& job, const std::function<void(TileIndex)>& taken) {
    if (!job.stale.isEmpty()) {
        const TileIndex tile{job.tiles.firstColumn, job.tiles.firstRow};
        if (!job.images_.empty() && !job.images_.front().isNull())
            cache_.repair(job.setting, tile, job.images_.front(), job.stale.topLeft());
        taken(tile);
        return;
    }
    std::size_t k = 0;
    job.tiles.forEach([&](TileIndex tile) {
        if (k < job.images_.size() && !job.images_[k].isNull()) {
            cache_.insert(job.setting, tile, std::move(job.images_[k]));
            taken(tile);
        }
        ++k; // a tile without a picture ran out of memory: the next frame asks again
    });
}

std::shared_ptr<TileRenderer::Job> TileRenderer::startJob(const TileSetting& setting,
                                                          TileIndex tile, int priority) {
    auto job = newJob(setting, {tile.column, tile.row, tile.column, tile.row});
    inFlight_.push_back(job);
    backgroundTilePool().start(
        [shared = shared_, job] {
            shared->run(*job, [&] {
                if (!shared->receiver)
                    return;
                // Runs on the renderer's thread, where the renderer cannot go away meanwhile.
                QMetaObject::invokeMethod(
                    shared->receiver, [owner = shared->owner, job] { owner->deliver(job); },
                    Qt::QueuedConnection);
            });
        },
        priority);
    return job;
}

void TileRenderer::deliver(const std::shared_ptr<Job>& job) {
    const auto found = std::find(inFlight_.begin(), inFlight_.end(), job);
    if (found == inFlight_.end())
        return; // dropped, or already taken by a frame
    inFlight_.erase(found);
    bool shows = false;
    takeTiles(*job, [&](TileIndex tile) {
        shows = shows ||
                (current_ && current_->setting == job->setting && current_->visible.contains(tile));
    });
    if (shows)
        emit tilesArrived();
}

void TileRenderer::dropQueuedOutside(const TileSetting& setting, const TileRange& keep) {
    std::erase_if(inFlight_, [&](const std::shared_ptr<Job>& job) {
        if (job->setting == setting &&
            keep.contains({job->tiles.firstColumn, job->tiles.firstRow}) &&
            keep.contains({job->tiles.lastColumn, job->tiles.lastRow}))
            return false;
        return shared_->drop(*job);
    });
}

void TileRenderer::waitForBackground() {
    const auto jobs = inFlight_;
    for (const auto& job : jobs)
        shared_->waitUntilSettled(*job);
}

void TileRenderer::drawPreview(QImage& surface, const TiledView& view) {
    QPainter painter(&surface);
    painter.fillRect(surface.rect(), canvasBackground());
    if (!shown_)
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const TileLayout earlier(*shown_);
    const double pixelsPerWorld = view.setting.zoom * view.setting.ratio;
    const double left = static_cast<double>(view.originX) +
                        static_cast<double>(view.setting.phaseX) / TileSetting::kPhaseSteps;
    const double top = static_cast<double>(view.originY) +
                       static_cast<double>(view.setting.phaseY) / TileSetting::kPhaseSteps;
    const QRectF area(surface.rect());
    cache_.forEachOf(*shown_, [&](TileIndex tile, const QImage& image) {
        const QRectF world = earlier.tileWorld(tile);
        const QRectF target(world.x() * pixelsPerWorld + left, world.y() * pixelsPerWorld + top,
                            world.width() * pixelsPerWorld, world.height() * pixelsPerWorld);
        if (target.intersects(area))
            painter.drawImage(target, image);
    });
}

void TileRenderer::prefetchAround(const TiledView& view) {
    // The view moves on the way it last moved: the tiles on that side are drawn first.
    if (panned_ && panned_->setting == view.setting) {
        motionX_ = static_cast<double>(panned_->originX - view.originX);
        motionY_ = static_cast<double>(panned_->originY - view.originY);
    }
    panned_ = view;
    const double middleColumn =
        static_cast<double>(view.visible.firstColumn + view.visible.lastColumn) / 2;
    const double middleRow = static_cast<double>(view.visible.firstRow + view.visible.lastRow) / 2;
    std::vector<std::pair<double, TileIndex>> wanted;
    view.visible.grown(1).forEach([&](TileIndex tile) {
        if (cache_.contains(view.setting, tile) || jobFor(view.setting, tile))
            return;
        const double ahead = (static_cast<double>(tile.column) - middleColumn) * motionX_ +
                             (static_cast<double>(tile.row) - middleRow) * motionY_;
        wanted.emplace_back(ahead, tile);
    });
    std::ranges::stable_sort(wanted, std::greater<>(), [](const auto& w) { return w.first; });
    for (const auto& [ahead, tile] : wanted)
        startJob(view.setting, tile, kAroundViewPriority);
}

void TileRenderer::queueInView(const TileSetting& setting, const std::vector<TileIndex>& tiles) {
    for (const TileIndex& tile : tiles)
        if (!jobFor(setting, tile))
            startJob(setting, tile, kInViewPriority);
}

RenderInputs TileRenderer::wholeView(const QImage& surface, const Camera& camera,
                                     double ratio) const {
    RenderInputs inputs;
    inputs.width = surface.width() / ratio;
    inputs.height = surface.height() / ratio;
    inputs.baseScale = ratio;
    inputs.camera = camera;
    inputs.drawList = scene_.get();
    inputs.images = images_;
    inputs.detail = DrawingDetail::Interactive;
    return inputs;
}

bool TileRenderer::paintDirectly(QImage& surface, const Camera& camera, double ratio,
                                 bool pixelGrid) const {
    RenderInputs inputs = wholeView(surface, camera, ratio);
    inputs.showGrid = pixelGrid;
    QPainter painter(&surface);
    return renderNodeLayerInBands(painter, inputs);
}

void TileRenderer::paintNodeLayer(QImage& surface, const Camera& camera, double ratio,
                                  bool pixelGrid) {
    report_ = {};
    const FrameRequest frame{surface, camera, std::isfinite(ratio) && ratio > 0 ? ratio : 1,
                             pixelGrid};
    current_ =
        tiledView(camera.x, camera.y, camera.zoom, frame.ratio, surface.width(), surface.height());
    if (current_) {
        current_->setting.pixelGrid = pixelGrid;
        current_->setting.detail = DrawingDetail::Interactive;
    }
    if (!current_ || !scene_) {
        paintUntiled(frame);
        return;
    }
    const TiledView& view = *current_;
    report_.tiled = true;
    // Background work for another setting, or far from the view now, is no longer wanted.
    dropQueuedOutside(view.setting, view.visible.grown(1));
    const TileNeeds needs = tileNeeds(view);
    switch (chooseStrategy(frame, view, needs)) {
    case TiledStrategy::Preview:
        showPreview(frame, view, needs);
        break;
    case TiledStrategy::DirectAgain:
        showDirectAgain(frame, view.setting, needs.missing);
        return;
    case TiledStrategy::Direct:
        if (paintNewViewDirectly(frame, view.setting, needs.missing))
            break;
        // The surface could not be shared out into bands: its tiles are drawn instead.
        [[fallthrough]];
    case TiledStrategy::DrawNow:
        drawNow(view, needs);
        break;
    }
    report_.tilesRepaired = static_cast<int>(needs.repairs.size());
    report_.tilesOutdated = static_cast<int>(needs.outdated.size());
    queueInView(view.setting, needs.outdated);
    showTiles(surface, view);
}

TileRenderer::TileNeeds TileRenderer::tileNeeds(const TiledView& view) const {
    TileNeeds needs;
    view.visible.forEach([&](TileIndex tile) {
        ++needs.visibleTiles;
        if (!cache_.contains(view.setting, tile))
            needs.missing.push_back(tile);
        else if (cache_.outdated(view.setting, tile))
            needs.outdated.push_back(tile);
    });
    // Tiles on show that a change made stale in part are repaired now, all at once: their
    // parts are small, and drawing them is cheap.
    view.visible.forEach([&](TileIndex tile) {
        if (const auto stale = cache_.stalePart(view.setting, tile)) {
            auto job = newJob(view.setting, {tile.column, tile.row, tile.column, tile.row});
            job->stale = *stale;
            needs.repairs.push_back(std::move(job));
        }
    });
    return needs;
}

TileRenderer::TiledStrategy TileRenderer::chooseStrategy(const FrameRequest& frame,
                                                         const TiledView& view,
                                                         const TileNeeds& needs) const {
    const bool missing = !needs.missing.empty();
    if (missing && shown_ && *shown_ != view.setting && cache_.holds(*shown_))
        return TiledStrategy::Preview;
    if (missing && direct_ &&
        direct_->shows(frame.surface.size(), frame.camera, frame.ratio, frame.pixelGrid))
        return TiledStrategy::DirectAgain;
    if (newViewsDirect_ && needs.missing.size() == needs.visibleTiles)
        return TiledStrategy::Direct;
    return TiledStrategy::DrawNow;
}

void TileRenderer::paintUntiled(const FrameRequest& frame) const {
    // A view that cannot be tiled is drawn as a whole, from scratch.
    const RenderInputs inputs = wholeView(frame.surface, frame.camera, frame.ratio);
    QPainter painter(&frame.surface);
    renderNodeLayer(painter, inputs);
    if (frame.pixelGrid)
        renderPixelGrid(painter, inputs);
}

void TileRenderer::showPreview(const FrameRequest& frame, const TiledView& view,
                               const TileNeeds& needs) {
    runRepairs(needs.repairs);
    // The zoom or ratio changed: the old tiles, scaled, stand in until the new ones come.
    drawPreview(frame.surface, view);
    report_.preview = true;
    queueInView(view.setting, needs.missing);
}

void TileRenderer::showDirectAgain(const FrameRequest& frame, const TileSetting& setting,
                                   const std::vector<TileIndex>& missing) {
    // Drawn whole a moment ago and nothing changed since (a change of scene or picture
    // forgets it): shown again while the tiles are still on their way, instead of waiting
    // for them or drawing the view once more.
    QPainter painter(&frame.surface);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, direct_->picture);
    queueInView(setting, missing);
    report_.directAgain = true;
    report_.tilesQueued = static_cast<int>(inFlight_.size());
}

bool TileRenderer::paintNewViewDirectly(const FrameRequest& frame, const TileSetting& setting,
                                        const std::vector<TileIndex>& missing) {
    // Nothing of this view is drawn yet: its own pixels, drawn directly, are fewer than
    // those of its tiles, which follow in the background.
    if (!paintDirectly(frame.surface, frame.camera, frame.ratio, frame.pixelGrid))
        return false;
    queueInView(setting, missing);
    direct_ = DirectFrame{frame.surface,     frame.camera.x, frame.camera.y,
                          frame.camera.zoom, frame.ratio,    frame.pixelGrid};
    report_.direct = true;
    return true;
}

void TileRenderer::drawNow(const TiledView& view, const TileNeeds& needs) {
    if (needs.missing.empty()) {
        runRepairs(needs.repairs);
        return;
    }
    // Tiles already being drawn are waited for; the others are drawn in blocks.
    std::vector<std::shared_ptr<Job>> jobs;
    std::vector<TileIndex> unqueued;
    for (const TileIndex& tile : needs.missing) {
        if (auto job = jobFor(view.setting, tile)) {
            if (std::find(jobs.begin(), jobs.end(), job) == jobs.end())
                jobs.push_back(std::move(job));
        } else {
            unqueued.push_back(tile);
        }
    }
    for (const TileRange& block : blocksByWork(view, unqueued))
        jobs.push_back(newJob(view.setting, block));
    jobs.insert(jobs.end(), needs.repairs.begin(), needs.repairs.end());
    runInParallel(jobs.size(), [&](std::size_t k) { shared_->run(*jobs[k]); });
    // Jobs the tile threads had taken before this frame are waited for, not drawn twice.
    for (const auto& job : jobs) {
        shared_->waitUntilSettled(*job);
        std::erase(inFlight_, job);
        takeTiles(*job, [](TileIndex) {});
    }
    report_.tilesDrawn = static_cast<int>(needs.missing.size());
}

std::vector<TileRange> TileRenderer::blocksByWork(const TiledView& view,
                                                  const std::vector<TileIndex>& tiles) const {
    // Blocks of up to 2 × 2, so that nodes across the seams inside a block are drawn once.
    std::vector<std::pair<TileIndex, TileRange>> blocks; // block corner, its tiles
    for (const TileIndex& tile : tiles) {
        const TileIndex corner{tile.column - floorMod(tile.column, 2),
                               tile.row - floorMod(tile.row, 2)};
        auto block = std::find_if(blocks.begin(), blocks.end(),
                                  [&](const auto& b) { return b.first == corner; });
        if (block == blocks.end()) {
            blocks.push_back({corner, {tile.column, tile.row, tile.column, tile.row}});
            continue;
        }
        TileRange& range = block->second;
        range = {std::min(range.firstColumn, tile.column), std::min(range.firstRow, tile.row),
                 std::max(range.lastColumn, tile.column), std::max(range.lastRow, tile.row)};
    }
    // The busiest blocks start first, so that no thread is left with a long one at the end.
    // One pass over the scene counts the nodes reaching each tile in view.
    const std::vector<std::size_t> perTile =
        blocks.size() > 1 ? nodesPerTile(view.setting, view.visible) : std::vector<std::size_t>{};
    const auto columns =
        static_cast<std::size_t>(view.visible.lastColumn - view.visible.firstColumn + 1);
    std::vector<std::pair<std::size_t, TileRange>> byWork;
    for (const auto& [corner, range] : blocks) {
        std::size_t work = 0;
        if (!perTile.empty())
            range.forEach([&](TileIndex tile) {
                work +=
                    perTile[static_cast<std::size_t>(tile.row - view.visible.firstRow) * columns +
                            static_cast<std::size_t>(tile.column - view.visible.firstColumn)];
            });
        byWork.emplace_back(work, range);
    }
    std::ranges::stable_sort(byWork, std::greater<>(), [](const auto& b) { return b.first; });
    std::vector<TileRange> ordered;
    ordered.reserve(byWork.size());
    for (const auto& [work, range] : byWork)
        ordered.push_back(range);
    return ordered;
}

void TileRenderer::showTiles(QImage& surface, const TiledView& view) {
    QPainter painter(&surface);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    bool whole = true;
    view.visible.forEach([&](TileIndex tile) {
        if (const QImage* image = cache_.find(view.setting, tile)) {
            painter.drawImage(view.tileOnSurface(tile).topLeft(), *image);
            ++report_.tilesShown;
        } else {
            whole = false;
        }
    });
    painter.end();
    if (whole) {
        shown_ = view.setting;
        direct_.reset();
        prefetchAround(view);
    }
    report_.tilesQueued = static_cast<int>(inFlight_.size());
}

} // namespace quorvia
