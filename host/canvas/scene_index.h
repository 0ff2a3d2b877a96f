// SPDX-License-Identifier: MIT
#pragma once

#include "host/canvas/canvas_scene.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quorvia::host {

struct WorldPoint {
    double x = 0;
    double y = 0;
};

// A window point in world coordinates: the canvas area's origin comes off first, then the pan,
// then the zoom. Nothing for a zero zoom or a result that is not finite.
std::optional<WorldPoint> screenToWorld(const CanvasSyncPayload& scene, double x, double y);

// The box a node is picked by: lines get at least 1 × 1, texts at least 80 × 16.
Rect hitBounds(const RenderNode& node);

// A spatial index over the visible, unlocked nodes of one node list, bulk-loaded in one step.
// It refers to the nodes by position, so it answers only for the list it was built from.
class SceneIndex {
public:
    explicit SceneIndex(const std::vector<RenderNode>& nodes);
    ~SceneIndex();
    SceneIndex(const SceneIndex&) = delete;
    SceneIndex& operator=(const SceneIndex&) = delete;

    // The position in `nodes` of the node answered at world point p: of the nodes whose own
    // shape contains p (ellipse, a line within 6 units, a box), the one with the smallest box;
    // at equal size anything beats a frame. Paint order plays no part.
    std::optional<std::size_t> pick(const std::vector<RenderNode>& nodes, WorldPoint p) const;

private:
    struct Tree;
    struct Entry {
        Rect bounds;
        bool isFrame;
        // The first node carrying this entry's id, whose shape decides the exact test.
        std::uint32_t shapeNode;
    };
    std::vector<Entry> entries_;
    std::unique_ptr<Tree> tree_;
};

// The id of the node under window point (x, y), or nothing.
std::optional<std::string> hitTest(const CanvasSyncPayload& scene, const SceneIndex& index,
                                   double x, double y);

} // namespace quorvia::host
