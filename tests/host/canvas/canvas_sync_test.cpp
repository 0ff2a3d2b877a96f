// SPDX-License-Identifier: MIT
#include "host/canvas/canvas_state.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace quorvia::host {
namespace {

// `count` rectangles "<prefix>0", "<prefix>1" …, the first over (0, 0)–(10, 10), each next one
// 20 units further right.
CanvasSyncPayload sceneOf(const std::string& prefix, int count) {
    CanvasSyncPayload scene;
    for (int i = 0; i < count; ++i) {
        RenderNode n;
        n.id = prefix + std::to_string(i);
        n.x = i * 20;
        n.width = 10;
        n.height = 10;
        scene.nodes.push_back(n);
    }
    return scene;
}

TEST(CanvasSync, BeforeAnySyncNothingIsHit) {
    const CanvasState state;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.5, 0.5}, {-100.0, 3e9}})
        EXPECT_EQ(state.hitTest(x, y), std::nullopt);
}

TEST(CanvasSync, ReplacesTheWholeMirrorAndMarksItDirty) {
    CanvasState state(std::nullopt, sceneOf("old", 3), /*dirty=*/false);
    ASSERT_EQ(state.hitTest(45, 5), "old2");

    CanvasSyncPayload next = sceneOf("new", 1);
    next.showPixelGrid = true;
    state.sync(next);

    EXPECT_TRUE(state.isDirty());
    EXPECT_EQ(state.hitTest(5, 5), "new0");
    EXPECT_EQ(state.hitTest(45, 5), std::nullopt); // nothing of the old nodes survives
    EXPECT_EQ(state.scene().nodes.size(), 1u);
    EXPECT_TRUE(state.scene().showPixelGrid);
}

// Syncs, hit tests, copies of the mirror and resizes from several threads at once. Every reader
// must see one payload or the other whole: a copy with ids of both, or of a size neither has,
// would be a half-replaced mirror.
TEST(CanvasSync, ConcurrentSyncsAndHitTestsSeeWholeMirrors) {
    const CanvasSyncPayload a = sceneOf("a", 40);
    const CanvasSyncPayload b = sceneOf("b", 70);
    CanvasState state(GpuContext{}, a, /*dirty=*/false);
    constexpr int Rounds = 300;
    std::atomic<int> torn = 0;
    std::atomic<int> missed = 0;

    std::vector<std::thread> threads;
    for (int writer = 0; writer < 2; ++writer) {
        threads.emplace_back([&, writer] {
            for (int i = 0; i < Rounds; ++i)
                state.sync((i + writer) % 2 == 0 ? a : b);
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < Rounds; ++i) {
            const std::optional<std::string> hit = state.hitTest(5, 5);
            if (hit != "a0" && hit != "b0")
                ++missed;
            // The 41st node exists only in b.
            const std::optional<std::string> far = state.hitTest(40 * 20 + 5, 5);
            if (far && *far != "b40")
                ++torn;
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < Rounds; ++i) {
            const CanvasSyncPayload seen = state.scene();
            const char prefix = seen.nodes.front().id.front();
            const std::size_t expected = prefix == 'a' ? a.nodes.size() : b.nodes.size();
            bool whole = seen.nodes.size() == expected;
            for (const RenderNode& n : seen.nodes)
                whole = whole && n.id.front() == prefix;
            if (!whole)
                ++torn;
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < Rounds; ++i)
            state.resizeHook(100 + i, 50 + i);
    });
    for (std::thread& t : threads)
        t.join();

    EXPECT_EQ(torn, 0);
    EXPECT_EQ(missed, 0);
}

} // namespace
} // namespace quorvia::host
