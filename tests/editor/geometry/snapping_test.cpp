// SPDX-License-Identifier: MIT
#include "editor/geometry/snapping.h"
#include "tests/support/node_rows.h"
#include "tests/support/numbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace quorvia {
namespace {
using test::mapOf;

using test::kNaN;

// Builds a shared, immutable Rectangle node from an id and a box; every other field keeps its Node
// default.
NodePtr rect(std::string id, double x, double y, double width, double height) {
    return std::make_shared<const Node>(Node{.id = std::move(id),
                                             .type = NodeType::Rectangle,
                                             .x = x,
                                             .y = y,
                                             .width = width,
                                             .height = height});
}

// Halves round towards positive infinity: 0.5 gives 1, but -0.5 gives 0 and -1.5 gives -1. With
// snapping off, the value passes through unchanged. The last case guards against computing floor(v
// + 0.5), because in double arithmetic that sum comes to exactly 1.
TEST(Snapping, SnapToPixelRoundsHalvesUpOnlyWhenOn) {
    const struct {
        double value;
        bool on;
        double expected;
    } cases[] = {
        {0.5, true, 1},    {-0.5, true, 0},
        {1.49, true, 1},   {-1.5, true, -1},
        {-1.51, true, -2}, {2.7, false, 2.7},
        {7, true, 7},      {0.49999999999999994, true, 0}, // the largest double below one half
    };
    // The value is streamed after each check so that a failure shows which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(snapToPixel(c.value, c.on), c.expected) << c.value;
}

// The threshold is 8 divided by the zoom: zoom 2 gives 4 and zoom 0.5 gives 16. A zero or NaN zoom
// falls back to 8, as at zoom 1, instead of dividing by zero or spreading NaN.
TEST(Snapping, ThresholdIsEightScreenPixels) {
    EXPECT_EQ(snapThreshold(1), 8);
    EXPECT_EQ(snapThreshold(2), 4);
    EXPECT_EQ(snapThreshold(0.5), 16);
    EXPECT_EQ(snapThreshold(0), 8);
    EXPECT_EQ(snapThreshold(kNaN), 8);
}

// A 100 × 100 box at the origin dragged right towards a 50-wide rectangle whose left edge is at
// 205 (far below, so only the x axis can align).
TEST(Snapping, DraggedBoxSnapsOntoANeighboursEdge) {
    // The target adds three x candidates (left 205, centre 230, right 255) and three y candidates
    // from 1000 down, none within reach of the 0..100 box.
    const std::vector<NodePtr> drawable{rect("target", 205, 1000, 50, 50)};
    // An empty filter is passed here, and the target still yields candidates, as the cases below
    // need.
    const auto candidates = snapCandidates(drawable, {});
    const Bounds start{0, 0, 100, 100};
    // The guide sits at x 205 and runs over the box's y range 0..100, widened by 40 at each end,
    // whichever edge of the box snapped.
    const SnapGuide guide{SnapAxis::X, 205, -40, 140};
    // At zoom 1 a left edge at 197 (8 away) snaps and one at 196 (9 away) does not, so the
    // threshold is inclusive. At zoom 2 the right edge at 201 is 4 away and snaps, while at 200 it
    // is 5 away and stays.
    const struct {
        const char* name;
        double zoom, dx, expectedDx;
        bool snapped;
    } cases[] = {
        {"right edge pulled on at zoom 1", 1, 100, 105, true},
        {"left edge pulled on at zoom 1", 1, 197, 205, true},
        {"9 away at zoom 1", 1, 196, 196, false},
        {"5 away at zoom 2", 2, 100, 100, false},
        {"4 away at zoom 2", 2, 101, 105, true},
    };
    for (const auto& c : cases) {
        // There is no y candidate within 8 of the box's top, middle or bottom, so dy must come
        // back as the 0 it went in as.
        const auto result = alignSnap(start, c.dx, 0, candidates, snapThreshold(c.zoom));
        EXPECT_EQ(result.dx, c.expectedDx) << c.name;
        EXPECT_EQ(result.dy, 0) << c.name;
        if (c.snapped)
            EXPECT_EQ(result.guides, std::vector{guide}) << c.name;
        else
            EXPECT_TRUE(result.guides.empty()) << c.name;
    }
}

TEST(Snapping, FirstCandidateInOrderWinsNotTheNearest) {
    const Bounds start{0, 0, 100, 100};
    // The right edge is 3 from 103, listed first; the left edge is only 1 from 1.
    const auto result = alignSnap(start, 0, 0, {.xs = {103, 1}, .ys = {}}, 8);
    // Candidate 103 is tried first. Its right edge, at 100 plus dx 0, is 3 away, so dx becomes 3
    // and the nearer candidate 1 is never reached.
    EXPECT_EQ(result.dx, 3);
    // For one value the edges are tried left, centre, right: left wins though the centre is
    // nearer.
    const auto narrow = alignSnap({0, 0, 10, 10}, 0, 0, {.xs = {3}, .ys = {}}, 8);
    // The left edge, at 0, is 3 from the candidate; the centre, at 5, is only 2 from it and would
    // have given dx -2.
    EXPECT_EQ(narrow.dx, 3);
}

TEST(Snapping, EachAxisSnapsOnItsOwnAndGuidesSpanTheProposedBox) {
    const Bounds start{0, 0, 100, 50};
    // x: the right edge 100 + 10 = 110 is 2 from 112, so dx becomes 12. y: the top 20 is 28 away,
    // but the middle 25 + 20 = 45 is 3 away, so dy becomes 23.
    const auto result = alignSnap(start, 10, 20, {.xs = {112}, .ys = {48}}, 8);
    EXPECT_EQ(result.dx, 12);
    EXPECT_EQ(result.dy, 23); // the middle (25 + 20) meets 48
    ASSERT_EQ(result.guides.size(), 2u);
    // Both guides span the box at the raw offsets (y 20..70, x 10..110), not at the snapped ones,
    // and reach 40 past each end.
    EXPECT_EQ(result.guides[0], (SnapGuide{SnapAxis::X, 112, 20 - 40, 70 + 40}));
    EXPECT_EQ(result.guides[1], (SnapGuide{SnapAxis::Y, 48, 10 - 40, 110 + 40}));

    // A NaN on one axis turns off snapping on both. dx stays NaN, dy stays at the raw 20 although
    // 48 is in reach, and no guide is drawn.
    const auto stray = alignSnap(start, kNaN, 20, {.xs = {112}, .ys = {48}}, 8);
    EXPECT_TRUE(std::isnan(stray.dx));
    EXPECT_EQ(stray.dy, 20);
    EXPECT_TRUE(stray.guides.empty());
}

TEST(Snapping, CandidatesLeaveOutHiddenMovingAndBoxlessNodes) {
    Node hidden = *rect("hidden", 0, 0, 10, 10);
    hidden.visible = false;
    const std::vector<NodePtr> drawable{
        rect("a", 10, 20, 30, 40),
        std::make_shared<const Node>(hidden),
        rect("moving", 500, 500, 10, 10),
        std::make_shared<const Node>(Node{.id = "page", .type = NodeType::Page}),
        rect("broken", kNaN, 0, 10, 10),
        rect("b", 0, 0, 2, 4),
    };
    // The filter gets each node's index and the node itself; returning true drops that node as one
    // that is moving.
    const auto candidates =
        snapCandidates(drawable, [](std::size_t, const Node& node) { return node.id == "moving"; });
    // Each kept node adds left, centre, right to xs and top, middle, bottom to ys, in drawable
    // order. There is no sorting or merging: "a" at 10,20 size 30×40 gives 10, 25, 40 and 20, 40,
    // 60. The hidden node, the filtered node, the page without a box and the NaN node add nothing.
    EXPECT_EQ(candidates.xs, (std::vector<double>{10, 25, 40, 0, 1, 2}));
    EXPECT_EQ(candidates.ys, (std::vector<double>{20, 40, 60, 0, 2, 4}));
}

TEST(Snapping, NodesMovingWithASelectedFrame) {
    // The tree has a locked group inside the frame, a locked frame on the page, a sibling beside
    // the frame, and two groups that are each other's parent.
    const auto nodes = mapOf({
        {.id = "page", .type = NodeType::Page},
        {.id = "frame", .type = NodeType::Frame, .parentId = "page"},
        {.id = "child", .type = NodeType::Rectangle, .parentId = "frame"},
        {.id = "group", .type = NodeType::Group, .parentId = "frame"},
        {.id = "grandchild", .type = NodeType::Ellipse, .parentId = "group"},
        {.id = "lockedGroup", .type = NodeType::Group, .parentId = "frame", .locked = true},
        {.id = "underLocked", .type = NodeType::Rectangle, .parentId = "lockedGroup"},
        {.id = "lockedFrame", .type = NodeType::Frame, .parentId = "page", .locked = true},
        {.id = "inLockedFrame", .type = NodeType::Rectangle, .parentId = "lockedFrame"},
        {.id = "sibling", .type = NodeType::Rectangle, .parentId = "page"},
        // A parent cycle: the walk must end.
        {.id = "loopA", .type = NodeType::Group, .parentId = "loopB"},
        {.id = "loopB", .type = NodeType::Group, .parentId = "loopA"},
    });
    using Set = std::unordered_set<std::string>;
    // Selecting the frame brings along its unlocked descendants but leaves out lockedGroup and
    // everything under it. A selected id with no node still appears in the result, and in the
    // cycle each group is counted once.
    const struct {
        std::vector<std::string> selected;
        Set expected;
    } cases[] = {
        {{"frame"}, {"frame", "child", "group", "grandchild"}},
        {{"sibling", "group"}, {"sibling", "group", "grandchild"}},
        // A locked frame does not move, and neither does anything inside it.
        {{"lockedFrame"}, {"lockedFrame"}},
        {{"loopA"}, {"loopA", "loopB"}},
        {{"missing"}, {"missing"}},
    };
    // Only the first selected id is streamed, which is enough to tell the cases apart.
    for (const auto& c : cases)
        EXPECT_EQ(nodesMovingWithSelection(nodes, c.selected), c.expected) << c.selected.front();
}

} // namespace
} // namespace quorvia
