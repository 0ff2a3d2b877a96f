// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"

#include <gtest/gtest.h>

namespace quorvia {
namespace {

// Only the designated fields change, and a zoom of 20 is kept as given. No undo history is pushed.
TEST(CameraOperations, SetCameraMergesTheGivenFieldsUnclampedAndRecordsNothing) {
    DocumentStore store;
    store.setCamera({.zoom = 20});
    EXPECT_EQ(store.state().document.camera, (Camera{0, 0, 20}));
    store.setCamera({.x = -5, .y = 7});
    EXPECT_EQ(store.state().document.camera, (Camera{-5, 7, 20}));
    EXPECT_TRUE(store.state().past.empty());
}

// Each case frames the box in a 1440 × 780 view. The camera offset puts the box centre at the view
// centre (720, 390), e.g. x = 720 − 50 × zoom. A zoom above 8 is clamped to 8. A box with zero
// width or negative height leaves the camera at {1, 2, 3}.
TEST(CameraOperations, ZoomToBoundsCentresTheBoxOrLeavesTheCamera) {
    struct Case {
        const char* name;
        Bounds box;
        Camera expected;
    };
    const Case cases[] = {
        {"fits the smaller side", {0, 0, 100, 100}, {720 - 50 * 6.52, 390 - 50 * 6.52, 6.52}},
        {"clamped to 8", {0, 0, 10, 10}, {720 - 5 * 8.0, 390 - 5 * 8.0, 8}},
        {"no width", {0, 0, 0, 100}, {1, 2, 3}},
        {"negative height", {0, 0, 100, -4}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        // A fresh store for each case keeps one case's camera from feeding the next.
        DocumentStore store;
        store.setCamera({1, 2, 3});
        store.zoomToBounds(c.box, 1440, 780);
        const Camera& camera = store.state().document.camera;
        EXPECT_DOUBLE_EQ(camera.x, c.expected.x) << c.name;
        EXPECT_DOUBLE_EQ(camera.y, c.expected.y) << c.name;
        EXPECT_DOUBLE_EQ(camera.zoom, c.expected.zoom) << c.name;
    }
}

} // namespace
} // namespace quorvia
