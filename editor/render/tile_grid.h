// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"
#include "editor/render/paint_metrics.h"

#include <QRect>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <optional>

namespace quorvia {

// Side of a raster tile in device pixels.
inline constexpr int kTileSize = 256;

// What a tile's pixels depend on besides the nodes: the zoom, the device pixels per logical
// pixel, the fraction of a device pixel the camera sits off the whole-pixel grid (in
// 1/kPhaseSteps of a pixel), and whether the pixel grid is drawn over the nodes. Pans by whole
// device pixels keep the setting, so tiles stay valid.
struct TileSetting {
    static constexpr int kPhaseSteps = 1024;

    double zoom = 1;
    double ratio = 1;
    int phaseX = 0;
    int phaseY = 0;
    bool pixelGrid = false;
    DrawingDetail detail = DrawingDetail::Full;

    bool operator==(const TileSetting&) const = default;
};

// A tile of a setting: column and row on the canvas grid, counted from the canvas origin.
struct TileIndex {
    std::int64_t column = 0;
    std::int64_t row = 0;

    bool operator==(const TileIndex&) const = default;
};

// An inclusive range of tiles; empty when last < first on either axis.
struct TileRange {
    std::int64_t firstColumn = 0, firstRow = 0, lastColumn = -1, lastRow = -1;

    bool empty() const { return lastColumn < firstColumn || lastRow < firstRow; }
    bool contains(TileIndex tile) const {
        return tile.column >= firstColumn && tile.column <= lastColumn && tile.row >= firstRow &&
               tile.row <= lastRow;
    }
    TileRange grown(std::int64_t by) const {
        return {firstColumn - by, firstRow - by, lastColumn + by, lastRow + by};
    }
    void forEach(const std::function<void(TileIndex)>& visit) const;
};

// The tiles of a setting. A world point p lies at canvas pixel p × zoom × ratio + phase; tile
// (c, r) covers canvas pixels [256c, 256c + 256) × [256r, 256r + 256).
class TileLayout {
public:
    explicit TileLayout(const TileSetting& setting);

    const TileSetting& setting() const { return setting_; }
    // The world area a tile shows.
    QRectF tileWorld(TileIndex tile) const;
    // The tiles meeting a world area grown by `growPixels` device pixels, cut to `within`.
    TileRange tilesMeeting(const Bounds& area, double growPixels, const TileRange& within) const;
    // The whole pixels of a tile (counted from its corner) that such an area meets; empty
    // when none.
    QRect pixelsMeeting(const Bounds& area, double growPixels, TileIndex tile) const;

private:
    TileSetting setting_;
    double pixelsPerWorld_ = 1;
    double phaseX_ = 0;
    double phaseY_ = 0;
};

// Where the tiles of a view land: the setting, the surface pixel of the canvas origin, and the
// tiles the surface shows. None when the numbers cannot be tiled (a damaged camera or ratio, or
// a pan so far out that whole pixels lose precision); the caller then draws directly.
struct TiledView {
    TileSetting setting;
    std::int64_t originX = 0; // surface pixel of canvas pixel 0
    std::int64_t originY = 0;
    TileRange visible;

    // The tile's square on the surface, in device pixels.
    QRect tileOnSurface(TileIndex tile) const;
};

std::optional<TiledView> tiledView(double cameraX, double cameraY, double zoom, double ratio,
                                   int surfaceWidth, int surfaceHeight);

} // namespace quorvia
