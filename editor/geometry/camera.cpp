// SPDX-License-Identifier: MIT
#include "editor/geometry/camera.h"

#include "base/number_format.h"
#include "editor/geometry/point_math.h"
#include "editor/model/bounds.h"

#include <algorithm>
#include <cmath>

namespace quorvia {
namespace {

// The camera as it is looked through: a damaged zoom or offset must not turn every mapped
// point into NaN.
Camera usable(const Camera& camera) {
    // For example, {5, NaN, -2} is read as {5, 0, 1}.
    return {finiteOr(camera.x, 0), finiteOr(camera.y, 0),
            std::isfinite(camera.zoom) && camera.zoom > 0 ? camera.zoom : 1};
}

double clampZoom(double zoom) {
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

} // namespace

Point screenToWorld(Point screen, const Camera& camera) {
    const Camera c = usable(camera);
    // This is the inverse of worldToScreen, and it divides safely because usable has made zoom
    // positive.
    return {(screen.x - c.x) / c.zoom, (screen.y - c.y) / c.zoom};
}

Point worldToScreen(Point world, const Camera& camera) {
    const Camera c = usable(camera);
    return {world.x * c.zoom + c.x, world.y * c.zoom + c.y};
}

Camera wheelZoom(const Camera& camera, Point pointer, double deltaY) {
    if (!isFinitePoint(pointer) || std::isnan(deltaY))
        return camera;
    const Camera old = usable(camera);
    // Only the sign of the delta counts, so each event is one step of 1.1 or 1/1.1.
    const double factor = deltaY < 0 ? kWheelZoomStep : 1 / kWheelZoomStep;
    const double zoom = clampZoom(old.zoom * factor);
    // At a limit the step changes nothing; returning the camera itself keeps the offsets free
    // of rounding drift.
    if (zoom == old.zoom)
        return old;
    const Point anchor = screenToWorld(pointer, old);
    // Solves pointer = anchor × zoom + offset for the offset. For example, at zoom 1 with offset 0
    // and the pointer at (100, 100), zooming in gives zoom 1.1 and offset (-10, -10), and world
    // (100, 100) still maps to (100, 100).
    return {pointer.x - anchor.x * zoom, pointer.y - anchor.y * zoom, zoom};
}

Camera wheelPan(const Camera& camera, double deltaX, double deltaY) {
    // The deltas are negated, so a positive scroll moves the content up or left.
    return panCamera(camera, {-deltaX, -deltaY});
}

Camera applyZoomAction(const Camera& camera, ZoomAction action) {
    Camera next = usable(camera);
    switch (action) {
    case ZoomAction::KeyZoomIn:
        // Key steps clamp; for example, 8 × 1.25 stays at 8.
        next.zoom = std::min(kMaxZoom, next.zoom * kZoomStep);
        break;
    case ZoomAction::KeyZoomOut:
        next.zoom = std::max(kMinZoom, next.zoom / kZoomStep);
        break;
    case ZoomAction::ToolbarZoomIn:
        next.zoom *= kZoomStep;
        break;
    case ZoomAction::ToolbarZoomOut:
        next.zoom /= kZoomStep;
        break;
    case ZoomAction::KeyZoomReset:
    case ZoomAction::ToolbarZoomReset:
        // Only the zoom resets; the offsets stay, so the world origin keeps its screen place.
        next.zoom = 1;
        break;
    }
    // The unclamped toolbar steps can run off to infinity or zero after enough presses.
    if (!std::isfinite(next.zoom) || next.zoom <= 0)
        return usable(camera);
    return next;
}

std::string zoomPercentLabel(double zoom) {
    // A damaged zoom is labelled as 1, giving 100; for example, 1.25 gives 125.
    const double percent = std::round(usable({0, 0, zoom}).zoom * 100);
    return formatNumber(percent) + "%";
}

Camera zoomToBounds(const Camera& camera, const Bounds& box, ViewportSize size, double margin) {
    const bool usableInput = isFiniteBounds(box) && std::isfinite(size.width) &&
                             std::isfinite(size.height) && std::isfinite(margin);
    if (!usableInput || !(box.width > 0) || !(box.height > 0))
        return camera;
    // For example, a 200 × 100 box in an 800 × 600 view with margin 64 gives min(672/200, 472/100)
    // = 3.36. The centre (100, 50) then maps to the view centre, giving offset (64, 132).
    const double zoom = clampZoom(
        std::min((size.width - 2 * margin) / box.width, (size.height - 2 * margin) / box.height));
    const double cx = box.x + box.width / 2;
    const double cy = box.y + box.height / 2;
    return {size.width / 2 - cx * zoom, size.height / 2 - cy * zoom, zoom};
}

Point viewportCentre(const Camera& camera, std::optional<ViewportSize> viewport) {
    if (!viewport || !std::isfinite(viewport->width) || !std::isfinite(viewport->height))
        return {0, 0};
    // The camera is not checked here; screenToWorld's usable handles that.
    return screenToWorld({viewport->width / 2, viewport->height / 2}, camera);
}

PanDrag beginPanDrag(Point press) {
    return {press, press, false};
}

Point panDragMove(PanDrag& drag, Point pointer) {
    if (!isFinitePoint(pointer))
        return {0, 0};
    if (!drag.started) {
        // Below the threshold, previous stays at the press, so the first move past it reports the
        // whole distance from the press.
        if (distance(pointer, drag.press) < kPanDragThreshold)
            return {0, 0};
        drag.started = true;
    }
    const Point delta = pointer - drag.previous;
    drag.previous = pointer;
    return delta;
}

Camera panCamera(const Camera& camera, Point delta) {
    if (!isFinitePoint(delta))
        return camera;
    const Camera c = usable(camera);
    return {c.x + delta.x, c.y + delta.y, c.zoom};
}

SurfaceSize surfaceSizeFor(ViewportSize logical, double ratio) {
    if (!std::isfinite(ratio) || ratio <= 0)
        ratio = 1;
    const auto devicePixels = [ratio](double length) {
        // For example, width 100.5 at ratio 2 gives floor(201) = 201 device pixels. Lengths that
        // are zero, negative or non-finite give 0.
        if (!std::isfinite(length) || length <= 0)
            return 0;
        // A surface wider than an int can count is no surface a display can show.
        return static_cast<int>(std::min(std::floor(length * ratio), 1e9));
    };
    return {devicePixels(logical.width), devicePixels(logical.height), ratio};
}

double pixelGridStep(double zoom) {
    return zoom >= 4 ? 1 : 8;
}

std::optional<PixelGrid> pixelGrid(const Camera& camera, ViewportSize viewport) {
    if (!std::isfinite(viewport.width) || !std::isfinite(viewport.height) || viewport.width <= 0 ||
        viewport.height <= 0)
        return std::nullopt;
    const Camera c = usable(camera);
    const double step = pixelGridStep(c.zoom);
    // For example, zoom 0.25 × step 8 = 2 keeps the grid, while 0.2 gives 1.6 and no grid.
    if (c.zoom * step < 2)
        return std::nullopt;
    const auto down = [step](double at) { return std::floor(at / step) * step; };
    const auto up = [step](double at) { return std::ceil(at / step) * step; };
    // The visible world range is (0 − x)/zoom to (viewport − x)/zoom, rounded outward to the step.
    // For example, x = -50 at zoom 2 with step 8 gives left = floor(25/8) × 8 = 24.
    return PixelGrid{step, down(-c.x / c.zoom), down(-c.y / c.zoom),
                     up((viewport.width - c.x) / c.zoom), up((viewport.height - c.y) / c.zoom)};
}

} // namespace quorvia
