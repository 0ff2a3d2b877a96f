// SPDX-License-Identifier: MIT
#include "host/canvas/canvas_state.h"

#include <gtest/gtest.h>
#include <limits>

namespace quorvia::host {
namespace {

TEST(CanvasState, StartsWithoutGpuContextWithAOneByOneMirrorAndDirty) {
    const CanvasState state;
    EXPECT_FALSE(state.gpuContext().has_value());
    EXPECT_EQ(state.scene().windowWidth, 1u);
    EXPECT_EQ(state.scene().windowHeight, 1u);
    EXPECT_TRUE(state.isDirty());
}

TEST(CanvasState, ResizeWithoutGpuContextChangesNothing) {
    // Start clean and with a mirror size of its own, so any write by the hook would show.
    CanvasState state(std::nullopt, CanvasSyncPayload{.windowWidth = 640, .windowHeight = 480},
                      /*dirty=*/false);

    // A large size and a zero size both go to the hook; without a GPU context neither reaches the
    // mirror size or the dirty flag.
    state.resizeHook(1920, 1080);
    state.resizeHook(0, 0);

    EXPECT_FALSE(state.gpuContext().has_value());
    EXPECT_EQ(state.scene().windowWidth, 640u);
    EXPECT_EQ(state.scene().windowHeight, 480u);
    EXPECT_FALSE(state.isDirty());
}

struct ResizeCase {
    std::uint32_t width, height;
    std::uint32_t expectedWidth, expectedHeight;
};

class CanvasStateResize : public testing::TestWithParam<ResizeCase> {};

TEST_P(CanvasStateResize, WithGpuContextFollowsTheWindow) {
    const ResizeCase c = GetParam();
    GpuContext gpu;
    gpu.surfaceWidth = 800;
    gpu.surfaceHeight = 600;
    // Two cached tiles, so the test can see the resize empty the cache.
    gpu.cache["tile/0/0"] = std::vector<std::byte>(16);
    gpu.cache["tile/0/1"] = std::vector<std::byte>(16);
    // Mirror and surface start at 800×600 and clean, so the sizes, surfaceChanged and the dirty
    // flag seen afterwards all come from the hook.
    CanvasState state(gpu, CanvasSyncPayload{.windowWidth = 800, .windowHeight = 600},
                      /*dirty=*/false);

    state.resizeHook(c.width, c.height);

    const std::optional<GpuContext> after = state.gpuContext();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->surfaceWidth, c.expectedWidth);
    EXPECT_EQ(after->surfaceHeight, c.expectedHeight);
    EXPECT_TRUE(after->surfaceChanged);
    EXPECT_TRUE(after->cache.empty());
    // The mirror's window size takes the same clamped values as the surface.
    EXPECT_EQ(state.scene().windowWidth, c.expectedWidth);
    EXPECT_EQ(state.scene().windowHeight, c.expectedHeight);
    EXPECT_TRUE(state.isDirty());
}

// The largest 32-bit width passes through unchanged, showing the hook neither clamps from above
// nor overflows.
constexpr auto Max = std::numeric_limits<std::uint32_t>::max();

// Each zero axis is raised to 1 on its own: (0, 600) becomes (1, 600) and (800, 0) becomes (800,
// 1).
INSTANTIATE_TEST_SUITE_P(Sizes, CanvasStateResize,
                         testing::Values(ResizeCase{2160, 1350, 2160, 1350},
                                         // the same size again still counts as a resize
                                         ResizeCase{800, 600, 800, 600},
                                         // a minimised window reports zero: never configure 0
                                         ResizeCase{0, 600, 1, 600}, ResizeCase{800, 0, 800, 1},
                                         ResizeCase{0, 0, 1, 1}, ResizeCase{Max, 1, Max, 1}));

} // namespace
} // namespace quorvia::host
