// SPDX-License-Identifier: MIT
#include "host/canvas/scene_index.h"

#include <gtest/gtest.h>
#include <limits>

namespace quorvia::host {
namespace {

// A node of `type`; for a line, (w, h) is its second point.
RenderNode node(RenderNodeType type, std::string id, double x, double y, double w, double h) {
    RenderNode n;
    n.type = type;
    n.id = std::move(id);
    n.x = x;
    n.y = y;
    // A line keeps its far endpoint in x2/y2 instead of a size, so its width and height stay at
    // RenderNode's defaults and hitBounds builds its box from the two points.
    if (type == RenderNodeType::Line) {
        n.x2 = w;
        n.y2 = h;
    } else {
        n.width = w;
        n.height = h;
    }
    return n;
}

RenderNode frame(std::string id, double x, double y, double w, double h) {
    return node(RenderNodeType::Frame, std::move(id), x, y, w, h);
}
RenderNode rectangle(std::string id, double x, double y, double w, double h) {
    return node(RenderNodeType::Rectangle, std::move(id), x, y, w, h);
}
RenderNode ellipse(std::string id, double x, double y, double w, double h) {
    return node(RenderNodeType::Ellipse, std::move(id), x, y, w, h);
}
RenderNode line(std::string id, double x, double y, double x2, double y2) {
    return node(RenderNodeType::Line, std::move(id), x, y, x2, y2);
}
RenderNode text(std::string id, double x, double y, double w, double h) {
    return node(RenderNodeType::Text, std::move(id), x, y, w, h);
}
// locked, hidden and sorted take the node by value and return the changed copy, so they wrap a
// shape builder, as in locked(rectangle(...)).
RenderNode locked(RenderNode n) {
    n.locked = true;
    return n;
}
RenderNode hidden(RenderNode n) {
    n.visible = false;
    return n;
}
RenderNode sorted(RenderNode n, std::int32_t order) {
    n.sortOrder = order;
    return n;
}

struct HitCase {
    const char* name;
    std::vector<RenderNode> nodes;
    double x, y;          // window point
    const char* expected; // nullptr: nothing is hit
    // Cases that leave camera and viewport at these defaults expect a window point to reach the
    // world point with the same coordinates.
    Camera camera{};
    Rect viewport{0, 0, 1, 1};
};

// GoogleTest prints a failing parameter through this overload, so a failure shows the case name
// instead of a byte dump of the struct.
void PrintTo(const HitCase& c, std::ostream* out) {
    *out << c.name;
}

class SceneHitTest : public testing::TestWithParam<HitCase> {};

TEST_P(SceneHitTest, AnswersTheNodeUnderTheWindowPoint) {
    const HitCase& c = GetParam();
    CanvasSyncPayload scene;
    scene.nodes = c.nodes;
    scene.camera = c.camera;
    scene.viewport = c.viewport;
    // The index is built from the payload's own node list once it is filled, so hitTest gets an
    // index and a scene describing the same nodes.
    const SceneIndex index(scene.nodes);

    const std::optional<std::string> hit = hitTest(scene, index, c.x, c.y);

    // A std::string can't be built from a null pointer, so the no-hit case compares with nullopt
    // on a branch of its own.
    if (c.expected == nullptr)
        EXPECT_EQ(hit, std::nullopt);
    else
        EXPECT_EQ(hit, std::optional<std::string>(c.expected));
}

// NaN and Inf feed the cases where a non-finite point or camera must give no hit, even over a
// rectangle reaching 1e308.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The 1000×1000 frame encloses the 100×100 rectangle, so (50, 50) lies in both, while (500, 500)
// and (1000.5, 0) probe the frame alone and the space just past its right edge.
const std::vector<RenderNode> RectangleInFrame{frame("frame", 0, 0, 1000, 1000),
                                               rectangle("rect", 0, 0, 100, 100)};
// At (2, 2) the ellipse's sum ((2−50)/50)² + ((2−50)/50)² ≈ 1.84 exceeds 1, so the point is in its
// box but off its curve and the frame beneath answers; at (100, 50) the sum is exactly 1 and the
// rim counts.
const std::vector<RenderNode> EllipseOverFrame{frame("frame", 0, 0, 1000, 1000),
                                               ellipse("ellipse", 0, 0, 100, 100)};
// Two 1×1 marks at world (0, 0) and (50, 50), so a point mapped to the wrong world place lands on
// neither.
const std::vector<RenderNode> UnitMarks{rectangle("origin", 0, 0, 1, 1),
                                        rectangle("fifty", 50, 50, 1, 1)};

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneHitTest,
    testing::Values(HitCase{"Empty", {}, 0, 0, nullptr},
                    HitCase{"SmallerBoxInsideFrame", RectangleInFrame, 50, 50, "rect"},
                    HitCase{"FrameAroundIt", RectangleInFrame, 500, 500, "frame"},
                    HitCase{"OutsideEverything", RectangleInFrame, 1000.5, 0, nullptr},
                    HitCase{"BorderIncluded", {rectangle("r", 0, 0, 10, 10)}, 10, 10, "r"},
                    HitCase{"EqualBoxFrameFirst",
                            {frame("frame", 0, 0, 100, 100), rectangle("rect", 0, 0, 100, 100)},
                            50,
                            50,
                            "rect"},
                    HitCase{"EqualBoxFrameLast",
                            {rectangle("rect", 0, 0, 100, 100), frame("frame", 0, 0, 100, 100)},
                            50,
                            50,
                            "rect"},
                    HitCase{"EllipseCentre", EllipseOverFrame, 50, 50, "ellipse"},
                    HitCase{"EllipseCornerFallsThrough", EllipseOverFrame, 2, 2, "frame"},
                    HitCase{"EllipseCornerAlone", {ellipse("e", 0, 0, 100, 100)}, 2, 2, nullptr},
                    HitCase{"EllipseRim", {ellipse("e", 0, 0, 100, 100)}, 100, 50, "e"},
                    HitCase{"FlatEllipse", {ellipse("e", 0, 0, 100, 0)}, 50, 0, nullptr},
                    HitCase{"LineWithinItsBox", {line("l", 0, 0, 100, 0)}, 50, 0.5, "l"},
                    HitCase{"LineNearButOutsideItsBox", {line("l", 0, 0, 100, 0)}, 50, 4, nullptr},
                    HitCase{"LineDrawnBackwards", {line("l", 100, 100, 0, 0)}, 30, 33, "l"},
                    HitCase{"LineFarFromTheSegment", {line("l", 0, 0, 100, 100)}, 90, 10, nullptr},
                    HitCase{"ZeroLengthLine", {line("l", 5, 5, 5, 5)}, 5.5, 6, "l"},
                    HitCase{"SmallTextEnlarged", {text("t", 0, 0, 10, 5)}, 70, 12, "t"},
                    HitCase{
                        "SmallTextBeyondEnlargedBox", {text("t", 0, 0, 10, 5)}, 81, 12, nullptr},
                    HitCase{"LockedAlone", {locked(rectangle("r", 0, 0, 10, 10))}, 5, 5, nullptr},
                    HitCase{"HiddenAlone", {hidden(rectangle("r", 0, 0, 10, 10))}, 5, 5, nullptr},
                    HitCase{"LockedSmallOverFrame",
                            {frame("f", 0, 0, 100, 100), locked(rectangle("r", 0, 0, 10, 10))},
                            5,
                            5,
                            "f"},
                    HitCase{"SmallBehindLargeDespiteSortOrder",
                            {sorted(rectangle("small", 0, 0, 10, 10), -100),
                             sorted(rectangle("large", 0, 0, 100, 100), 100)},
                            5,
                            5,
                            "small"},
                    HitCase{"SmallInFrontOfLargeDespiteSortOrder",
                            {sorted(rectangle("large", 0, 0, 100, 100), -100),
                             sorted(rectangle("small", 0, 0, 10, 10), 100)},
                            5,
                            5,
                            "small"},
                    HitCase{"CameraAndViewportToWorldOrigin", UnitMarks, 340, 90, "origin",
                            Camera{100, 50, 2}, Rect{240, 40, 800, 600}},
                    HitCase{"CameraAndViewportToWorldFifty", UnitMarks, 440, 190, "fifty",
                            Camera{100, 50, 2}, Rect{240, 40, 800, 600}},
                    HitCase{"ViewportNotRemovedWouldMiss", UnitMarks, 100, 50, nullptr,
                            Camera{100, 50, 2}, Rect{240, 40, 800, 600}},
                    HitCase{"ZoomZero", UnitMarks, 0, 0, nullptr, Camera{0, 0, 0}},
                    HitCase{"NaNPoint", UnitMarks, NaN, 0, nullptr},
                    HitCase{"InfinitePoint", {rectangle("r", 0, 0, 1e308, 10)}, Inf, 5, nullptr},
                    HitCase{"NaNCamera", UnitMarks, 0, 0, nullptr, Camera{NaN, 0, 1}}),
    [](const testing::TestParamInfo<HitCase>& row) { return row.param.name; });

// Each expected box is listed as x, y, width, height.
TEST(SceneHitBounds, LinesAndTextsHaveAFloorOtherKindsKeepTheirBox) {
    const auto bounds = [](const RenderNode& n) {
        const Rect b = hitBounds(n);
        return std::vector<double>{b.x, b.y, b.width, b.height};
    };
    // The line runs right to left, so x comes from the smaller end, the width is 100 and the zero
    // height is floored to 1.
    EXPECT_EQ(bounds(line("l", 100, 0, 0, 0)), (std::vector<double>{0, 0, 100, 1}));
    // Vertical and drawn upwards: y starts at 2, the height is 9 − 2 = 7 and the zero width is
    // floored to 1.
    EXPECT_EQ(bounds(line("l", 3, 9, 3, 2)), (std::vector<double>{3, 2, 1, 7}));
    // A 10×5 text grows to 80×16 while its origin (1, 2) stays put; the 120×30 text below already
    // exceeds that and is kept.
    EXPECT_EQ(bounds(text("t", 1, 2, 10, 5)), (std::vector<double>{1, 2, 80, 16}));
    EXPECT_EQ(bounds(text("t", 1, 2, 120, 30)), (std::vector<double>{1, 2, 120, 30}));
    // An ellipse with width −3 comes back exactly as given.
    EXPECT_EQ(bounds(ellipse("e", 1, 2, -3, 4)), (std::vector<double>{1, 2, -3, 4}));
}

} // namespace
} // namespace quorvia::host
