// SPDX-License-Identifier: MIT
#include "editor/geometry/camera.h"
#include "tests/support/numbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace quorvia {
namespace {
using test::expectPointNear;
using test::kNaN;

TEST(Camera, ScreenAndWorldMapBothWays) {
    // Screen is world × zoom plus the camera offset, so (300, 150) maps to ((300 − 100) / 2, (150
    // + 50) / 2) = (100, 100), and that point maps back to (300, 150).
    const Camera camera{100, -50, 2};
    EXPECT_EQ(screenToWorld({300, 150}, camera), (Point{100, 100}));
    EXPECT_EQ(worldToScreen({100, 100}, camera), (Point{300, 150}));
}

TEST(Camera, DamagedCameraStillMapsToFinitePoints) {
    // Zoom 0, a negative zoom and NaN fields must still give finite points both ways; only
    // finiteness is checked, not which values come out.
    for (const Camera camera : {Camera{0, 0, 0}, Camera{0, 0, -2}, Camera{kNaN, 5, kNaN}}) {
        const Point world = screenToWorld({10, 20}, camera);
        EXPECT_TRUE(std::isfinite(world.x) && std::isfinite(world.y));
        const Point screen = worldToScreen({10, 20}, camera);
        EXPECT_TRUE(std::isfinite(screen.x) && std::isfinite(screen.y));
    }
}

TEST(Camera, WheelZoomKeepsThePointUnderThePointer) {
    const struct {
        const char* name;
        Camera camera;
        Point pointer;
        double deltaY;
        double expectedZoom;
    } cases[] = {
        {"in by one step", {30, -20, 1}, {400, 300}, -3, 1.1},
        {"a large delta is still one step", {30, -20, 1}, {400, 300}, -5000, 1.1},
        {"out by one step", {30, -20, 1}, {400, 300}, 120, 1 / 1.1},
        {"zero delta counts as out", {0, 0, 2}, {10, 10}, 0, 2 / 1.1},
        {"clamped at the top", {0, 0, 7.5}, {640, 360}, -1, 8},
        {"clamped at the bottom", {50, 50, 0.105}, {640, 360}, 1, 0.1},
    };
    // Each wheel event is one step of 1.1 whatever its size. A negative delta zooms in; zero or
    // positive zooms out. The result stays within 0.1..8, so 7.5 × 1.1 = 8.25 becomes 8 and 0.105
    // / 1.1 ≈ 0.095 becomes 0.1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The world point under the pointer is taken before zooming. Mapping it through the new
        // camera must land on the pointer again, so the offsets have to move along with the zoom.
        const Point under = screenToWorld(c.pointer, c.camera);
        const Camera zoomed = wheelZoom(c.camera, c.pointer, c.deltaY);
        EXPECT_DOUBLE_EQ(zoomed.zoom, c.expectedZoom);
        expectPointNear(worldToScreen(under, zoomed), c.pointer);
    }
}

TEST(Camera, WheelZoomAtTheLimitChangesNothing) {
    const Camera atMax{-1234.5, 678.25, 8};
    // Already at a limit, the zoom cannot move, so the whole camera, offsets included, comes back
    // equal.
    EXPECT_EQ(wheelZoom(atMax, {333, 444}, -1), atMax);
    const Camera atMin{12, 34, 0.1};
    EXPECT_EQ(wheelZoom(atMin, {333, 444}, 1), atMin);
    // Zooming out from 8 would give about 7.27, yet a pointer that is not a number leaves the
    // camera as it was.
    EXPECT_EQ(wheelZoom(atMax, {kNaN, 0}, 1), atMax);
}

TEST(Camera, WheelWithoutModifierPans) {
    // The wheel deltas are subtracted: (10 − 5, 20 − (−7)) = (5, 27). A NaN delta on either axis
    // drops the whole pan, so y is not moved by its 1 either.
    EXPECT_EQ(wheelPan({10, 20, 3}, 5, -7), (Camera{5, 27, 3}));
    EXPECT_EQ(wheelPan({10, 20, 3}, kNaN, 1), (Camera{10, 20, 3}));
}

TEST(Camera, KeyZoomClampsButToolbarZoomDoesNot) {
    const struct {
        ZoomAction action;
        double from;
        double expected;
    } cases[] = {
        {ZoomAction::KeyZoomIn, 7, 8},        {ZoomAction::KeyZoomIn, 2, 2.5},
        {ZoomAction::ToolbarZoomIn, 7, 8.75}, {ZoomAction::KeyZoomOut, 0.11, 0.1},
        {ZoomAction::KeyZoomOut, 2.5, 2},     {ZoomAction::ToolbarZoomOut, 0.1, 0.08},
        {ZoomAction::KeyZoomReset, 3.7, 1},   {ZoomAction::ToolbarZoomReset, 0.2, 1},
    };
    // Keys and toolbar both step by 1.25 (2 → 2.5, 2.5 → 2, 7 → 8.75), but only key steps clamp to
    // 0.1..8: 0.11 / 1.25 = 0.088 becomes 0.1, while the toolbar reaches 8.75 and 0.08. Both
    // resets go to 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        const Camera zoomed = applyZoomAction({-40, 75, c.from}, c.action);
        EXPECT_DOUBLE_EQ(zoomed.zoom, c.expected);
        // Only the zoom changes: the world origin stays where it is on screen.
        EXPECT_EQ(zoomed.x, -40);
        EXPECT_EQ(zoomed.y, 75);
    }
}

TEST(Camera, ZoomPercentLabelRounds) {
    // The label is the zoom in percent, rounded to a whole number: 1/3 gives 33.33…, shown as 33%.
    EXPECT_EQ(zoomPercentLabel(1), "100%");
    EXPECT_EQ(zoomPercentLabel(8.75), "875%");
    EXPECT_EQ(zoomPercentLabel(1 / 3.0), "33%");
    EXPECT_EQ(zoomPercentLabel(0.1), "10%");
}

TEST(Camera, ZoomToBoundsFitsAndCentresTheBox) {
    // The fit uses the viewport less 128 units in each direction: 1440 − 128 = 1312 and 780 − 128
    // = 652.
    const ViewportSize size{1440, 780};

    // One 100 × 100 rectangle: min(1312 / 100, 652 / 100).
    const Camera fitted = zoomToBounds({}, {200, 300, 100, 100}, size);
    EXPECT_DOUBLE_EQ(fitted.zoom, 6.52);
    // The box centre (250, 350) must land on the viewport centre (720, 390).
    expectPointNear(worldToScreen({250, 350}, fitted), {720, 390});

    // A 2 × 2 box would fit at 326, and a 100000-wide one at about 0.013; these are clamped to 8
    // and 0.1.
    EXPECT_DOUBLE_EQ(zoomToBounds({}, {0, 0, 2, 2}, size).zoom, 8);
    EXPECT_DOUBLE_EQ(zoomToBounds({}, {0, 0, 100000, 10}, size).zoom, 0.1);
}

TEST(Camera, ZoomToBoundsLeavesTheCameraForUnusableBoxes) {
    const Camera camera{15, -25, 1.5};
    const Bounds boxes[] = {
        {0, 0, 0, 100}, {0, 0, 100, 0}, {0, 0, -10, 10}, {kNaN, 0, 10, 10}, {0, 0, kNaN, 10},
    };
    // Zero, negative or NaN sizes, and a NaN viewport below, give the input camera back unchanged.
    for (const Bounds& box : boxes)
        EXPECT_EQ(zoomToBounds(camera, box, {1440, 780}), camera);
    EXPECT_EQ(zoomToBounds(camera, {0, 0, 10, 10}, {kNaN, 780}), camera);
}

TEST(Camera, ViewportCentreIsInWorldUnits) {
    // The screen centre (400, 300) maps to ((400 − 100) / 2, (300 − 50) / 2) = (150, 125). With no
    // viewport size, the centre is the world origin.
    expectPointNear(viewportCentre({100, 50, 2}, ViewportSize{800, 600}), {150, 125});
    EXPECT_EQ(viewportCentre({100, 50, 2}, std::nullopt), (Point{0, 0}));
}

TEST(Camera, DragPanStartsAfterFourPixelsWithoutLosingTheDistance) {
    PanDrag drag = beginPanDrag({10, 10});
    // (12, 11) is about 2.24 from the press, under the threshold, so nothing moves and the drag is
    // not started.
    EXPECT_EQ(panDragMove(drag, {12, 11}), (Point{0, 0}));
    EXPECT_FALSE(drag.started);
    // The first applied move is the whole way from the press.
    EXPECT_EQ(panDragMove(drag, {14, 13}), (Point{4, 3}));
    EXPECT_TRUE(drag.started);
    // Once started, each move reports the change since the previous pointer position: (20, 13) −
    // (14, 13) = (6, 0).
    EXPECT_EQ(panDragMove(drag, {20, 13}), (Point{6, 0}));
    // Once started, small moves count too.
    EXPECT_EQ(panDragMove(drag, {19, 14}), (Point{-1, 1}));
    // A NaN pointer moves nothing. panCamera adds the offset, the opposite sign to wheelPan: (1 +
    // 4, 2 + 3) = (5, 5).
    EXPECT_EQ(panDragMove(drag, {kNaN, 14}), (Point{0, 0}));
    EXPECT_EQ(panCamera({1, 2, 3}, {4, 3}), (Camera{5, 5, 3}));
}

TEST(Camera, SurfaceSizeFloorsDevicePixels) {
    // Device pixels are the size times the ratio, floored: 100.7 × 1.5 = 151.05 → 151 and 50.2 ×
    // 1.5 = 75.3 → 75. A ratio of 0 or NaN counts as 1, and a negative or NaN size gives 0.
    EXPECT_EQ(surfaceSizeFor({100.7, 50.2}, 1.5), (SurfaceSize{151, 75, 1.5}));
    EXPECT_EQ(surfaceSizeFor({800, 600}, 0), (SurfaceSize{800, 600, 1}));
    EXPECT_EQ(surfaceSizeFor({800, 600}, kNaN), (SurfaceSize{800, 600, 1}));
    EXPECT_EQ(surfaceSizeFor({-5, kNaN}, 2), (SurfaceSize{0, 0, 2}));
}

TEST(Camera, PixelGridStepAndVisibleRange) {
    const struct {
        double zoom;
        std::optional<double> step;
    } steps[] = {{0.24, std::nullopt}, {0.25, 8}, {3.99, 8}, {4, 1}, {8, 1}};
    // There is no grid below zoom 0.25, a step of 8 from 0.25 to just under 4, and a step of 1
    // from 4 up.
    for (const auto& c : steps) {
        SCOPED_TRACE(c.zoom);
        const auto grid = pixelGrid({0, 0, c.zoom}, {800, 600});
        ASSERT_EQ(grid.has_value(), c.step.has_value());
        if (grid) {
            EXPECT_EQ(grid->step, *c.step);
        }
    }

    // The range widens to multiples of the step, so lines stay on the same world positions
    // whatever the pan.
    EXPECT_EQ(pixelGrid({-100.5, 30, 2}, {800, 600}), (PixelGrid{8, 48, -16, 456, 288}));
    // For the first camera the visible world is x 50.25..450.25 and y −15..285, widened to 48,
    // −16, 456, 288. Panned by (−37, 11), it is x 68.75..468.75 and y −20.5..279.5, widened to 64,
    // −24, 472, 280.
    EXPECT_EQ(pixelGrid({-100.5 - 37, 30 + 11, 2}, {800, 600}), (PixelGrid{8, 64, -24, 472, 280}));
    // At zoom 5 the step is 1. The visible x 2.05..22.05 becomes 2..23, and y −0.6..19.4 becomes
    // −1..20.
    EXPECT_EQ(pixelGrid({-10.25, 3, 5}, {100, 100}), (PixelGrid{1, 2, -1, 23, 20}));
    // A viewport with no width gives no grid.
    EXPECT_EQ(pixelGrid({0, 0, 1}, {0, 600}), std::nullopt);
}

} // namespace
} // namespace quorvia
