// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/document.h"
#include "editor/model/geometry_types.h"

#include <optional>
#include <string>

namespace quorvia {

// The camera maps world units to viewport logical pixels: screen = world × zoom + (x, y).
// Every function here is pure: it takes a camera and returns the new one. A camera whose zoom
// is not a finite positive number is read as zoom 1, and non-finite x or y as 0, so a damaged
// camera can still be looked through and never spreads NaN.

inline constexpr double kMinZoom = 0.1;
inline constexpr double kMaxZoom = 8;
// One Ctrl/Command+wheel event zooms by exactly this factor, whatever its delta.
inline constexpr double kWheelZoomStep = 1.1;
// The keyboard and toolbar zoom step.
inline constexpr double kZoomStep = 1.25;
// Room left around a box zoomed to fill the view, in logical pixels.
inline constexpr double kZoomToBoundsMargin = 64;
// A drag pan starts once the pointer is this many logical pixels from the press.
inline constexpr double kPanDragThreshold = 4;

// A viewport area in logical pixels; a size of 0 or less means there is nothing to show.
struct ViewportSize {
    double width = 0;
    double height = 0;

    bool operator==(const ViewportSize&) const = default;
};

Point screenToWorld(Point screen, const Camera& camera);
Point worldToScreen(Point world, const Camera& camera);

// Ctrl/Command + wheel: one step in (a negative vertical delta) or out, clamped to the zoom
// limits, with the world point under `pointer` (viewport pixels) kept under it. A non-finite
// pointer or delta leaves the camera as it is.
Camera wheelZoom(const Camera& camera, Point pointer, double deltaY);
// The plain wheel: the view scrolls with the deltas (logical pixels).
Camera wheelPan(const Camera& camera, double deltaX, double deltaY);

// The keyboard and toolbar zoom triggers. Each changes only the zoom, so the world origin keeps
// its place on screen. The keys clamp to the limits; the toolbar buttons do not.
enum class ZoomAction {
    KeyZoomIn,        // Command/Control with "=" or "+"
    KeyZoomOut,       // Command/Control with "-"
    KeyZoomReset,     // Command/Control with "0"
    ToolbarZoomIn,    // "Zoom in" button
    ToolbarZoomOut,   // "Zoom out" button
    ToolbarZoomReset, // the percentage button
};
Camera applyZoomAction(const Camera& camera, ZoomAction action);
// The toolbar's zoom text: round(zoom × 100) and "%", such as "125%".
std::string zoomPercentLabel(double zoom);

// The camera that shows `box` as large as fits in `size` less `margin` on every side (zoom
// clamped to the limits), centred. A box without area, or any non-finite input, leaves the
// camera as it is.
Camera zoomToBounds(const Camera& camera, const Bounds& box, ViewportSize size,
                    double margin = kZoomToBoundsMargin);

// The world point at the middle of the viewport; (0, 0) when there is no viewport.
Point viewportCentre(const Camera& camera, std::optional<ViewportSize> viewport);

// A drag pan in progress, in viewport pixels. `started` turns true once the pointer has gone
// kPanDragThreshold from the press; from then on `previous` is where the last applied move
// ended.
struct PanDrag {
    Point press;
    Point previous;
    bool started = false;
};
PanDrag beginPanDrag(Point press);
// The amount to add to camera x and y for a pointer move to `pointer`: nothing below the
// threshold, the whole distance from the press on the first move past it (so nothing of the
// drag is lost), the step since the previous move after that.
Point panDragMove(PanDrag& drag, Point pointer);
Camera panCamera(const Camera& camera, Point delta);

// The drawing surface for a viewport of logical `width` × `height` at a device-pixel ratio
// (1 when unknown, non-finite or not positive): floor(size × ratio) device pixels.
struct SurfaceSize {
    int width = 0;
    int height = 0;
    double ratio = 0;

    bool operator==(const SurfaceSize&) const = default;
};
SurfaceSize surfaceSizeFor(ViewportSize logical, double ratio);

// The pixel grid for the current view: lines every `step` world units (1 from zoom 4 up, else
// 8), at X = left, left + step, ... up to right and Y = top, ... up to bottom. The range is the
// visible world area widened to multiples of the step, so the lines sit on the world's multiples
// of the step and stay under the content as the view pans.
struct PixelGrid {
    double step = 8;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    bool operator==(const PixelGrid&) const = default;
};
// 1 when zoom ≥ 4, else 8.
double pixelGridStep(double zoom);
// None when the lines would be closer than 2 pixels (below zoom 0.25) or the viewport has no
// area.
std::optional<PixelGrid> pixelGrid(const Camera& camera, ViewportSize viewport);

} // namespace quorvia
