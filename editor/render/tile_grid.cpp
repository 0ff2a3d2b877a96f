// SPDX-License-Identifier: MIT
#include "editor/render/tile_grid.h"

#include <algorithm>
#include <cmath>

namespace quorvia {
namespace {

// Beyond this many device pixels from the origin a double no longer holds a pan's fraction of a
// pixel well, and tile numbers could overflow later arithmetic.
constexpr double kMaxOffsetPixels = 1099511627776.0; // 2^40

// Zoom and ratio must be finite and above zero; NaN fails both tests and so counts as unusable.
bool usable(double value) {
    return std::isfinite(value) && value > 0;
}

// Rounds the quotient toward negative infinity, not toward zero: for -1 by 256 the quotient is 0
// with remainder -1 and the signs differ, so the result is -1. Callers here always pass kTileSize
// as the divisor.
std::int64_t floorDiv(std::int64_t value, std::int64_t by) {
    const std::int64_t quotient = value / by;
    return value % by != 0 && (value < 0) != (by < 0) ? quotient - 1 : quotient;
}

// The tile holding a canvas pixel coordinate, clamped into [low, high] before any conversion
// so that enormous or infinite coordinates stay harmless.
std::int64_t tileAt(double canvasPixel, std::int64_t low, std::int64_t high) {
    const double tile = std::floor(canvasPixel / kTileSize);
    // Written as a negated comparison so that NaN also lands here and maps to `low`.
    if (!(tile >= static_cast<double>(low)))
        return low;
    if (!(tile <= static_cast<double>(high)))
        return high;
    return static_cast<std::int64_t>(tile);
}

} // namespace

// Visits tiles in row-major order, rows outer, so callers can number the tiles k = 0, 1, … in step
// with a row-major vector.
void TileRange::forEach(const std::function<void(TileIndex)>& visit) const {
    if (empty())
        return;
    for (std::int64_t row = firstRow; row <= lastRow; ++row)
        for (std::int64_t column = firstColumn; column <= lastColumn; ++column)
            visit({column, row});
}

TileLayout::TileLayout(const TileSetting& setting)
    : setting_(setting), pixelsPerWorld_(setting.zoom * setting.ratio),
      phaseX_(static_cast<double>(setting.phaseX) / TileSetting::kPhaseSteps),
      phaseY_(static_cast<double>(setting.phaseY) / TileSetting::kPhaseSteps) {}

// Inverts canvas = world × pixelsPerWorld_ + phase. At zoom 2, ratio 1 and phase 0, tile (1, 0)
// starts at canvas pixel 256, so its world x is 128 and its side is 128.
QRectF TileLayout::tileWorld(TileIndex tile) const {
    const double left = static_cast<double>(tile.column) * kTileSize;
    const double top = static_cast<double>(tile.row) * kTileSize;
    return {(left - phaseX_) / pixelsPerWorld_, (top - phaseY_) / pixelsPerWorld_,
            kTileSize / pixelsPerWorld_, kTileSize / pixelsPerWorld_};
}

TileRange TileLayout::tilesMeeting(const Bounds& area, double growPixels,
                                   const TileRange& within) const {
    if (within.empty() || !std::isfinite(growPixels))
        return {};
    // The area's edges in canvas pixels, each pushed outward by growPixels.
    const double left = area.x * pixelsPerWorld_ + phaseX_ - growPixels;
    const double top = area.y * pixelsPerWorld_ + phaseY_ - growPixels;
    const double right = (area.x + area.width) * pixelsPerWorld_ + phaseX_ + growPixels;
    const double bottom = (area.y + area.height) * pixelsPerWorld_ + phaseY_ + growPixels;
    // NaN fails every comparison: such an area meets nothing.
    if (!(left <= right && top <= bottom))
        return {};
    // A right edge exactly on the first column's left boundary still counts as meeting. A left
    // edge on the boundary past the last column does not, since a tile's far edge is exclusive.
    if (right < static_cast<double>(within.firstColumn) * kTileSize ||
        bottom < static_cast<double>(within.firstRow) * kTileSize ||
        left >= static_cast<double>(within.lastColumn + 1) * kTileSize ||
        top >= static_cast<double>(within.lastRow + 1) * kTileSize)
        return {};
    // Each edge is clamped into `within`, so the result never leaves it.
    return {tileAt(left, within.firstColumn, within.lastColumn),
            tileAt(top, within.firstRow, within.lastRow),
            tileAt(right, within.firstColumn, within.lastColumn),
            tileAt(bottom, within.firstRow, within.lastRow)};
}

// The same edges as tilesMeeting, shifted so that the tile's corner is pixel 0.
QRect TileLayout::pixelsMeeting(const Bounds& area, double growPixels, TileIndex tile) const {
    const double originX = static_cast<double>(tile.column) * kTileSize;
    const double originY = static_cast<double>(tile.row) * kTileSize;
    const double left = area.x * pixelsPerWorld_ + phaseX_ - growPixels - originX;
    const double top = area.y * pixelsPerWorld_ + phaseY_ - growPixels - originY;
    const double right = (area.x + area.width) * pixelsPerWorld_ + phaseX_ + growPixels - originX;
    const double bottom = (area.y + area.height) * pixelsPerWorld_ + phaseY_ + growPixels - originY;
    if (!(left <= right && top <= bottom) || right < 0 || bottom < 0 || left >= kTileSize ||
        top >= kTileSize)
        return {};
    const auto pixel = [](double at) {
        return static_cast<int>(std::clamp(std::floor(at), 0.0, double(kTileSize - 1)));
    };
    // Edges are floored and clamped to 0 … 255. For example, left -10 and right 20 give x 0 and
    // width 21.
    const int x0 = pixel(left), y0 = pixel(top), x1 = pixel(right), y1 = pixel(bottom);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

QRect TiledView::tileOnSurface(TileIndex tile) const {
    return {static_cast<int>(originX + tile.column * kTileSize),
            static_cast<int>(originY + tile.row * kTileSize), kTileSize, kTileSize};
}

std::optional<TiledView> tiledView(double cameraX, double cameraY, double zoom, double ratio,
                                   int surfaceWidth, int surfaceHeight) {
    if (!usable(zoom) || !usable(ratio) || !usable(zoom * ratio) || surfaceWidth <= 0 ||
        surfaceHeight <= 0 || !std::isfinite(cameraX) || !std::isfinite(cameraY))
        return std::nullopt;
    // The camera, scaled by the ratio, gives the surface offset of canvas pixel 0 in device
    // pixels.
    const double offsetX = cameraX * ratio;
    const double offsetY = cameraY * ratio;
    if (std::fabs(offsetX) > kMaxOffsetPixels || std::fabs(offsetY) > kMaxOffsetPixels)
        return std::nullopt;

    TiledView view;
    view.setting.zoom = zoom;
    view.setting.ratio = ratio;
    // Splits an offset into a whole pixel and a phase in [0, kPhaseSteps). For 3.9999 the fraction
    // rounds to 1024, so the origin becomes 4 and the phase 0.
    const auto split = [](double offset, std::int64_t& origin, int& phase) {
        origin = static_cast<std::int64_t>(std::floor(offset));
        phase = static_cast<int>(
            std::lround((offset - static_cast<double>(origin)) * TileSetting::kPhaseSteps));
        if (phase == TileSetting::kPhaseSteps) {
            ++origin;
            phase = 0;
        }
    };
    split(offsetX, view.originX, view.setting.phaseX);
    split(offsetY, view.originY, view.setting.phaseY);
    // Surface pixel s shows canvas pixel s − origin, so the range covers canvas pixels -origin …
    // size-1-origin. With originX 300 and width 800, the columns run from -2 to 1.
    view.visible = {floorDiv(-view.originX, kTileSize), floorDiv(-view.originY, kTileSize),
                    floorDiv(surfaceWidth - 1 - view.originX, kTileSize),
                    floorDiv(surfaceHeight - 1 - view.originY, kTileSize)};
    return view;
}

} // namespace quorvia
