// SPDX-License-Identifier: MIT
#include "base/number_format.h"
#include "editor/geometry/vector_path.h"
#include "tests/support/numbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace quorvia {
namespace {
using test::kInfinity;
using test::kNaN;

// Handles are absolute positions, not offsets from the point. pt has none, curvePt has both, outPt
// only the outgoing one and inPt only the incoming one.
VectorPoint pt(double x, double y) {
    return {x, y, {}, {}};
}
VectorPoint curvePt(double x, double y, Point in, Point out) {
    return {x, y, in, out};
}

// Builds a Vector node from just the points, the closed flag and the stroke width; its position
// and size are left unset.
Node vectorOf(std::vector<VectorPoint> points, bool closed, double strokeWidth = 2) {
    return Node{.type = NodeType::Vector,
                .strokeWidth = strokeWidth,
                .pathPoints = std::move(points),
                .closed = closed};
}

VectorPoint outPt(double x, double y, Point out) {
    return {x, y, {}, out};
}
VectorPoint inPt(double x, double y, Point in) {
    return {x, y, in, {}};
}

// A circle of radius 50 round (50, 50) from four cubic segments (the usual 0.5523 handles).
std::vector<VectorPoint> circlePoints() {
    // Each point's two handles lie k either side of it along the tangent, which gives four quarter
    // arcs.
    const double k = 50 * 0.5522847498;
    return {
        curvePt(50, 0, {50 - k, 0}, {50 + k, 0}),
        curvePt(100, 50, {100, 50 - k}, {100, 50 + k}),
        curvePt(50, 100, {50 + k, 100}, {50 - k, 100}),
        curvePt(0, 50, {0, 50 + k}, {0, 50 - k}),
    };
}

// Writes the outline as text, the way a drawing or SVG sink would receive it.
struct RecordingSink : PathSink {
    // Each point is written as "x,y" with a trailing space, and Z as a bare letter, so expected
    // strings end with a space unless they close.
    std::string text;
    void moveTo(Point p) override { add("M", {p}); }
    void lineTo(Point p) override { add("L", {p}); }
    void cubicTo(Point c1, Point c2, Point end) override { add("C", {c1, c2, end}); }
    void close() override { text += "Z"; }

    void add(const char* command, std::initializer_list<Point> points) {
        text += command;
        for (const Point& p : points)
            text += formatNumber(p.x) + "," + formatNumber(p.y) + " ";
    }
};

TEST(VectorPath, SegmentPointIsStraightWithoutHandlesAndCubicWithEither) {
    EXPECT_EQ(segmentPoint(pt(0, 0), pt(10, 4), 0.5), (Point{5, 2}));
    const auto a = outPt(0, 0, {0, 10});
    const auto b = inPt(10, 0, {10, 10});
    // At t = 0.5 the cubic is (P0 + 3·P1 + 3·P2 + P3) / 8. Here x = (0 + 0 + 30 + 10) / 8 = 5 and
    // y = (0 + 30 + 30 + 0) / 8 = 7.5.
    EXPECT_EQ(segmentPoint(a, b, 0.5), (Point{5, 7.5}));
    EXPECT_EQ(segmentPoint(a, b, 0), (Point{0, 0}));
    EXPECT_EQ(segmentPoint(a, b, 1), (Point{10, 0}));
    // Only a's handleOut: b's missing handleIn stands at b itself.
    EXPECT_EQ(segmentPoint(a, pt(10, 0), 0.5), (Point{5, 3.75}));
}

TEST(VectorPath, BuildPathSendsEachSegmentToTheSink) {
    const struct {
        const char* name;
        std::vector<VectorPoint> points;
        bool closed;
        const char* expected;
    } cases[] = {
        {"empty", {}, true, ""},
        {"open line", {pt(0, 0), pt(10, 0)}, false, "M0,0 L10,0 "},
        {"two closed points do not close", {pt(0, 0), pt(10, 0)}, true, "M0,0 L10,0 "},
        {"closed triangle with a curve",
         {outPt(0, 0, {0, 5}), pt(10, 0), pt(5, 8)},
         true,
         "M0,0 C0,5 10,0 10,0 L5,8 L0,0 Z"},
    };
    // With two points, closed is ignored. In the triangle only the first segment has a handle, so
    // its second control point is 10,0 itself. The way back to 0,0 is written as a line before Z.
    for (const auto& c : cases) {
        RecordingSink sink;
        buildPath(sink, c.points, c.closed);
        EXPECT_EQ(sink.text, c.expected) << c.name;
    }
}

TEST(VectorPath, BoundsSampleCurvesAndNeedASegment) {
    EXPECT_EQ(pathBounds({}, false, 1), std::nullopt);
    EXPECT_EQ(pathBounds(std::vector{pt(5, 5)}, true, 1), std::nullopt);
    // The margin of 1 is added on every side: 0..10 by 0..0 becomes -1,-1, 12 by 2.
    EXPECT_EQ(pathBounds(std::vector{pt(0, 0), pt(10, 0)}, false, 1), (Bounds{-1, -1, 12, 2}));
    // Flat without margin: still 1 tall.
    EXPECT_EQ(pathBounds(std::vector{pt(0, 0), pt(10, 0)}, false, 0), (Bounds{0, 0, 10, 1}));
    // The curve bulges to y 30 at its middle, beyond both ends.
    const std::vector bulge{outPt(0, 0, {0, 40}), inPt(100, 0, {100, 40})};
    // The height is the curve's peak (0 + 120 + 120 + 0) / 8 = 30, not the handles' 40.
    EXPECT_EQ(pathBounds(bulge, false, 0), (Bounds{0, 0, 100, 30}));
    // The closing segment of a closed path counts: the way back from (10, 10) to (0, 20)...
    const std::vector open{pt(0, 20), pt(10, 0), outPt(10, 10, {-20, 10})};
    // Open, the last point's handle leads nowhere and adds nothing to the box.
    EXPECT_EQ(pathBounds(open, false, 0), (Bounds{0, 0, 10, 20}));
    const auto closedBox = pathBounds(open, true, 0);
    ASSERT_TRUE(closedBox);
    EXPECT_LT(closedBox->x, -3); // ...swings left of x 0 through its handle
}

TEST(VectorPath, SvgData) {
    const struct {
        std::vector<VectorPoint> points;
        bool closed;
        const char* expected;
    } cases[] = {
        {{}, false, ""},
        {{pt(1, 2)}, true, "M 1 2"},
        {{pt(0, 0), pt(10.5, -3)}, false, "M 0 0 L 10.5 -3"},
        {{outPt(0, 0, {0, 10}), inPt(10, 0, {10, 10})}, false, "M 0 0 C 0 10 10 10 10 0"},
        {{pt(0, 0), pt(10, 0), pt(5, 8)}, true, "M 0 0 L 10 0 L 5 8 L 0 0 Z"},
        {{pt(0, 0), pt(10, 0)}, true, "M 0 0 L 10 0"},
    };
    // A single point writes only its move. Two closed points do not close. Three closed points
    // return to the start with an explicit line before Z.
    for (const auto& c : cases)
        EXPECT_EQ(pathToSvgData(c.points, c.closed), c.expected);
}

// A long open path of random curves: its distance from any point is the least of its
// segments' distances taken one at a time, however many of them lie near the point.
TEST(VectorPath, DistanceOfAPathIsTheLeastOfItsSegments) {
    // The fixed seed makes the 40 random points and the 2000 probes the same on every run.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(0, 200);
    std::uniform_real_distribution<double> handle(-40, 40);
    std::vector<VectorPoint> points;
    for (int i = 0; i < 40; ++i) {
        const double x = coordinate(random);
        const double y = coordinate(random);
        points.push_back(curvePt(x, y, {x + handle(random), y + handle(random)},
                                 {x + handle(random), y + handle(random)}));
    }
    const Node path = vectorOf(points, false);
    int near = 0;
    for (int probe = 0; probe < 2000; ++probe) {
        const Point p{coordinate(random), coordinate(random)};
        double least = kInfinity;
        for (std::size_t i = 1; i < points.size(); ++i)
            least = std::min(least, pathDistance(vectorOf({points[i - 1], points[i]}, false), p));
        // The comparison is exact, not near, so the whole path must compute each segment's
        // distance just as a two-point path does.
        ASSERT_EQ(pathDistance(path, p), least) << p.x << ", " << p.y;
        // Probes beyond the tolerance of every segment get infinity and are not counted as near.
        near += least != kInfinity;
    }
    EXPECT_GT(near, 100); // the probes did land near the stroke
}

TEST(VectorPath, DistanceIsWithinTheStrokeToleranceOrInfinite) {
    const auto pen = vectorOf({pt(0, 0), pt(300, 0)}, false);
    const auto wide = vectorOf({pt(0, 0), pt(300, 0)}, false, 12);
    const auto bulge = vectorOf({outPt(0, 0, {0, 40}), inPt(100, 0, {100, 40})}, false);
    const auto square = vectorOf({pt(0, 0), pt(100, 0), pt(100, 100), pt(0, 100)}, true);
    const struct {
        const char* name;
        const Node& vector;
        Point p;
        double expected;
    } cases[] = {
        {"6 off the middle", pen, {150, 6}, 6},
        {"7 off the middle", pen, {150, -7}, kInfinity},
        {"past the end", pen, {304, 3}, 5},
        {"a wide stroke reaches further", wide, {150, 15.5}, 15.5},
        {"on the curve's middle", bulge, {50, 34}, 4},
        {"beside the curve's start, outside its handles' box", bulge, {-5, 0}, 5},
        {"inside a closed path", square, {50, 50}, 0},
        {"outside a closed path", square, {103, 50}, 3},
        {"not a number", pen, {kNaN, 0}, kInfinity},
    };
    // With stroke 2, a point 6 off is reported and one 7 off is not, and past the end the distance
    // is measured to the end point, 5. The "beside the curve's start" point lies left of the box
    // spanned by the curve's points and handles, yet it still counts at 5. Inside a closed path
    // the distance is 0.
    for (const auto& c : cases) {
        if (c.expected == kInfinity)
            EXPECT_EQ(pathDistance(c.vector, c.p), kInfinity) << c.name;
        else
            EXPECT_NEAR(pathDistance(c.vector, c.p), c.expected, 1e-9) << c.name;
    }

    // A single point, an empty closed path, and a path with a NaN point all give infinity.
    EXPECT_EQ(pathDistance(vectorOf({pt(5, 5)}, false), {5, 5}), kInfinity);
    EXPECT_EQ(pathDistance(vectorOf({}, true), {0, 0}), kInfinity);
    EXPECT_EQ(pathDistance(vectorOf({pt(0, 0), pt(kNaN, 0)}, false), {0, 0}), kInfinity);
}

TEST(VectorPath, InsideTestUsesNonZeroWindingOverTheTrueCurves) {
    const auto circle = vectorOf(circlePoints(), true);
    // This is the offset along each axis of the circle's 45° point. At 0.97 of it, the point is
    // inside the circle but outside the straight diamond through the four points.
    const double diagonal = 50 / std::numbers::sqrt2;
    // Twice round the same square: winding 2, inside by non-zero (even-odd would say outside).
    const auto twice = vectorOf(
        {pt(0, 0), pt(10, 0), pt(10, 10), pt(0, 10), pt(0, 0), pt(10, 0), pt(10, 10), pt(0, 10)},
        true);
    // Fill "none" does not matter: containment still treats the closed shape as filled.
    Node unfilled = vectorOf({pt(0, 0), pt(10, 0), pt(10, 10)}, true);
    unfilled.fill = "none";
    const struct {
        const char* name;
        const Node& vector;
        Point p;
        bool inside;
    } cases[] = {
        {"circle centre", circle, {50, 50}, true},
        // Inside the circle but outside the diamond of its four points: the curves count.
        {"inside the arc", circle, {50 + 0.97 * diagonal, 50 - 0.97 * diagonal}, true},
        {"just outside the arc", circle, {50 + 1.03 * diagonal, 50 - 1.03 * diagonal}, false},
        {"wound twice", twice, {5, 5}, true},
        {"unfilled closed path", unfilled, {8, 3}, true},
        {"outside", unfilled, {3, 8}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathContains(c.vector, c.p), c.inside) << c.name;

    // An open path contains nothing, even at the circle's centre, and a closed path of two points
    // contains nothing either.
    EXPECT_FALSE(pathContains(vectorOf(circlePoints(), false), {50, 50})) << "open path";
    EXPECT_FALSE(pathContains(vectorOf({pt(0, 0), pt(10, 10)}, true), {5, 5})) << "two points";
}

TEST(VectorPath, NormalizeRefitsTheBoxAndRebasesThePoints) {
    Node vector = vectorOf({outPt(10, 10, {12, 12}), pt(30, 10), pt(30, 40)}, true, 2);
    vector.x = 100;
    vector.y = 100;
    const Node fitted = normalizeVectorBounds(vector);
    // The points span 10..30 by 10..40. With stroke 2 the box is widened by 1 on each side, so x =
    // 100 + 10 - 1, width = 20 + 2 and height = 30 + 2.
    EXPECT_EQ(fitted.x, 109);
    EXPECT_EQ(fitted.y, 109);
    EXPECT_EQ(fitted.width, 22);
    EXPECT_EQ(fitted.height, 32);
    ASSERT_TRUE(fitted.pathPoints);
    const auto& p = *fitted.pathPoints;
    // Every point and handle moves by -9,-9, so 10,10 and its handle 12,12 become 1,1 and 3,3.
    EXPECT_EQ(p[0], outPt(1, 1, {3, 3}));
    EXPECT_EQ(p[1], pt(21, 1));
    EXPECT_EQ(p[2], pt(21, 31));
    // Refitting twice changes nothing more.
    EXPECT_EQ(normalizeVectorBounds(fitted), fitted);

    const Node lone = vectorOf({pt(5, 5)}, false);
    EXPECT_EQ(normalizeVectorBounds(lone), lone);
    const Node broken = vectorOf({pt(0, 0), pt(kNaN, 3)}, false);
    // A path with a NaN point is returned unfitted: x stays at the default 0 and width stays
    // unset.
    EXPECT_EQ(normalizeVectorBounds(broken).x, 0);
    EXPECT_EQ(normalizeVectorBounds(broken).width, std::nullopt);
}

TEST(VectorPath, PointOperationsMoveHandlesWithTheirPoints) {
    const std::vector<VectorPoint> points{curvePt(10, 20, Point{0, 20}, Point{20, 20}), pt(30, 40)};
    EXPECT_EQ(translateVectorPoints(points, 5, -5),
              (std::vector{curvePt(15, 15, {5, 15}, {25, 15}), pt(35, 35)}));
    // Scaling about 10,20 by 2 and 0.5 moves 30,40 to 10 + 2·20 = 50 and 20 + 0.5·20 = 30, and the
    // handle 0,20 to -10,20.
    EXPECT_EQ(scaleVectorPoints(points, {10, 20}, 2, 0.5),
              (std::vector{curvePt(10, 20, {-10, 20}, {30, 20}), pt(50, 30)}));
    EXPECT_EQ(pointsRelativeTo(points, {10, 20}),
              (std::vector{curvePt(0, 0, {-10, 0}, {10, 0}), pt(20, 20)}));
    EXPECT_EQ(copyPoints(points), points);
    // A point without handles gains none.
    EXPECT_FALSE(translateVectorPoints(points, 1, 1)[1].handleIn);
}

TEST(VectorPath, PenHelpers) {
    const VectorPoint handled = setHandles(pt(10, 10), {15, 20});
    EXPECT_EQ(handled.handleOut, (Point{15, 20}));
    // The in handle mirrors the out handle through the point: 2·10 - 15 = 5 and 2·10 - 20 = 0.
    EXPECT_EQ(handled.handleIn, (Point{5, 0}));
    EXPECT_EQ(stripHandles(handled), pt(10, 10));

    const std::vector three{pt(0, 0), pt(50, 0), pt(50, 50)};
    // 6,8 is exactly 10 from the first point, so the reach is inclusive, while 6,8.1 is just
    // beyond it.
    EXPECT_TRUE(closesPath(three, {6, 8}, 10));
    EXPECT_FALSE(closesPath(three, {6, 8.1}, 10));
    // A path of two points never closes, even with the pointer on its first point.
    EXPECT_FALSE(closesPath(std::vector{pt(0, 0), pt(50, 0)}, {0, 0}, 10));
}

} // namespace
} // namespace quorvia
