// SPDX-License-Identifier: MIT
#pragma once

#include "editor/render/render_scene.h"
#include "editor/render/tile_cache.h"
#include "editor/render/tile_grid.h"

#include <QImage>
#include <QObject>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvia {

class ImageCache;

// The node layer of an interactive view, kept as tiles of kTileSize device pixels for the
// current zoom and pixel ratio and drawn on every core.
//
// A frame copies the tiles it shows; tiles it lacks are drawn before it ends, all at once. A
// pan therefore draws only the tiles that come into view, and tiles around the view are drawn
// in the background after each frame so that a pan rarely waits. A new scene touches only the
// tiles its changed nodes reach, before and after: tiles on show are redrawn just where they
// reach, others are dropped. After a change of zoom or ratio the
// previous tiles are shown scaled while the new ones are drawn in the background; results that
// became stale meanwhile are thrown away. Lives on one thread; `tilesArrived` is emitted there
// when tiles drawn in the background may change what shows.
class TileRenderer : public QObject {
    Q_OBJECT

public:
    // What the last frame did, for tests and benchmarks.
    struct FrameReport {
        bool tiled = false;       // false: the view could not be tiled and was drawn directly
        bool preview = false;     // earlier tiles stood in for some of the view
        int tilesShown = 0;       // tiles of the frame's setting copied to the surface
        int tilesDrawn = 0;       // of those, drawn whole during the frame
        int tilesRepaired = 0;    // of those, drawn again where a change made them stale
        int tilesQueued = 0;      // drawing in the background when the frame ended
        int tilesOutdated = 0;    // of those shown, ones still showing pictures as they were
        bool direct = false;      // nothing of the view was drawn yet: drawn whole, tiles queued
        bool directAgain = false; // the same view drawn whole before stood in for its tiles
    };

    explicit TileRenderer(ImageCache* images,
                          std::size_t budgetBytes = TileCache::kDefaultBudgetBytes);
    ~TileRenderer() override;
    TileRenderer(const TileRenderer&) = delete;
    TileRenderer& operator=(const TileRenderer&) = delete;

    // The nodes of the frames to come.
    void setScene(std::shared_ptr<const DrawList> scene);
    // Pictures finished decoding: what shows image nodes is drawn again, in the background
    // for the tiles on show, which stay until then.
    void imagesChanged();
    // Forgets every tile.
    void clear();

    // Draws the background, the nodes and, when asked, the pixel grid of the view onto
    // `surface`, whose pixels are the view's logical pixels times `ratio`: what renderNodeLayer
    // and renderPixelGrid draw for the same view.
    void paintNodeLayer(QImage& surface, const Camera& camera, double ratio,
                        bool pixelGrid = false);

    // When set, a view none of whose tiles is drawn yet (the first frame, or one at a new place)
    // is drawn directly, in bands on every core, and its tiles are drawn in the background: the
    // frame fills only the surface's pixels, fewer than those of its tiles. Until they have all
    // come, frames of that same view and scene show that picture again rather than draw it anew.
    void setNewViewsDrawnDirectly(bool direct) { newViewsDirect_ = direct; }

    // Blocks until no tile is being drawn in the background; their results arrive through the
    // event loop afterwards.
    void waitForBackground();

    const FrameReport& lastFrame() const { return report_; }
    const TileCache& cache() const { return cache_; }

    struct Job;
    struct Shared;

signals:
    // Tiles drawn in the background arrived where the view shows them.
    void tilesArrived();

private:
    void invalidate(const NodeReach& reach);
    // Drops the jobs in flight whose tiles the node reaches: they drew it as it was.
    void dropJobsMeeting(const NodeReach& reach);
    void dropJob(const std::shared_ptr<Job>& job);
    std::shared_ptr<Job> jobFor(const TileSetting& setting, TileIndex tile);
    std::shared_ptr<Job> newJob(const TileSetting& setting, const TileRange& tiles) const;
    // How many nodes of the scene reach into each of the tiles (row-major): a measure of the
    // work of drawing them.
    std::vector<std::size_t> nodesPerTile(const TileSetting& setting, const TileRange& tiles) const;
    std::shared_ptr<Job> startJob(const TileSetting& setting, TileIndex tile, int priority);
    // Draws the stale parts of tiles on every core and puts them in place.
    void runRepairs(const std::vector<std::shared_ptr<Job>>& repairs);
    // Moves a finished job's pictures into the cache, telling `taken` of each.
    void takeTiles(Job& job, const std::function<void(TileIndex)>& taken);
    void deliver(const std::shared_ptr<Job>& job);
    // Drops queued background work that is not for `setting` within `keep`.
    void dropQueuedOutside(const TileSetting& setting, const TileRange& keep);
    void drawPreview(QImage& surface, const TiledView& view);
    // The inputs that draw the whole view onto the surface.
    RenderInputs wholeView(const QImage& surface, const Camera& camera, double ratio) const;
    // The whole view drawn in bands on every core; false, drawing nothing, when the surface
    // cannot be shared out.
    bool paintDirectly(QImage& surface, const Camera& camera, double ratio, bool pixelGrid) const;

    // What one frame is asked to draw, its ratio made usable.
    struct FrameRequest {
        QImage& surface;
        const Camera& camera;
        double ratio;
        bool pixelGrid;
    };
    // How a frame of a tiled view comes by its tiles.
    enum class TiledStrategy : std::uint8_t {
        Preview,     // the zoom or ratio changed: the earlier tiles, scaled, stand in
        DirectAgain, // the picture of the same view drawn whole a moment ago is shown again
        Direct,      // nothing of the view is drawn yet: drawn whole, its tiles queued
        DrawNow,     // the missing tiles are drawn, or waited for, during the frame
    };
    // The tiles in view that are not drawn, and the repairs of those drawn but stale in part.
    struct TileNeeds {
        std::vector<TileIndex> missing;
        std::vector<TileIndex> outdated; // on show until the background draws them again
        std::size_t visibleTiles = 0;
        std::vector<std::shared_ptr<Job>> repairs;
    };
    TileNeeds tileNeeds(const TiledView& view) const;
    TiledStrategy chooseStrategy(const FrameRequest& frame, const TiledView& view,
                                 const TileNeeds& needs) const;
    // The executions of the strategies, and of a view that cannot be tiled.
    void paintUntiled(const FrameRequest& frame) const;
    void showPreview(const FrameRequest& frame, const TiledView& view, const TileNeeds& needs);
    void showDirectAgain(const FrameRequest& frame, const TileSetting& setting,
                         const std::vector<TileIndex>& missing);
    // False, drawing nothing, when the surface cannot be shared out into bands.
    bool paintNewViewDirectly(const FrameRequest& frame, const TileSetting& setting,
                              const std::vector<TileIndex>& missing);
    void drawNow(const TiledView& view, const TileNeeds& needs);
    // The tiles in blocks of up to 2 × 2, those most nodes reach first.
    std::vector<TileRange> blocksByWork(const TiledView& view,
                                        const std::vector<TileIndex>& tiles) const;
    // Copies the cached tiles in view to the surface; once the view shows whole, tiles around
    // it are queued.
    void showTiles(QImage& surface, const TiledView& view);
    void prefetchAround(const TiledView& view);
    // Starts the tiles of the view that are not drawn or being drawn yet.
    void queueInView(const TileSetting& setting, const std::vector<TileIndex>& tiles);

    ImageCache* images_;
    TileCache cache_;
    std::shared_ptr<const DrawList> scene_;
    std::shared_ptr<Shared> shared_;
    QObject* receiver_ = nullptr;
    std::vector<std::shared_ptr<Job>> inFlight_;
    // The setting of the last frame shown whole; its tiles stand in while another is drawn.
    std::optional<TileSetting> shown_;
    std::optional<TiledView> current_;
    // The view of the last whole frame, and how far the canvas moved since the one before (device
    // pixels; the content moves the other way).
    std::optional<TiledView> panned_;
    double motionX_ = 0;
    double motionY_ = 0;
    FrameReport report_;
    bool newViewsDirect_ = false;
    // The last view drawn directly, kept while its tiles are drawn in the background.
    struct DirectFrame {
        QImage picture;
        double x = 0, y = 0, zoom = 0, ratio = 0;
        bool pixelGrid = false;
        bool shows(QSize size, const Camera& camera, double viewRatio, bool grid) const {
            return picture.size() == size && x == camera.x && y == camera.y &&
                   zoom == camera.zoom && ratio == viewRatio && pixelGrid == grid;
        }
    };
    std::optional<DirectFrame> direct_;
};

} // namespace quorvia
