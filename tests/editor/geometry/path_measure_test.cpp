// SPDX-License-Identifier: MIT
#include "editor/geometry/path_measure.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

namespace quorvia {
namespace {

// Checks pathLength and pointsAtEqualLength on segments from parsePathData. pathLength sums what
// is drawn: lines, arcs, cubics and the line added by a close, but not the jump of a move.
// pointsAtEqualLength walks the same geometry and places evenly spaced points. Its step count has
// a minimum below it and MaxPathSteps above it. Paths with zero or non-finite length give no
// points. The helper parsed records a test failure on bad data and returns an empty list, so later
// checks still run.
constexpr double kPi = std::numbers::pi;

std::vector<PathSegment> parsed(const char* data) {
    auto segments = parsePathData(data);
    EXPECT_TRUE(segments) << data;
    return segments.value_or(std::vector<PathSegment>{});
}

struct LengthCase {
    const char* name;
    const char* data;
    double length;
};

class PathLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(PathLength, MeasuresWhatIsDrawn) {
    // The 1e-3 tolerance allows for curve lengths being approximated.
    EXPECT_NEAR(pathLength(parsed(GetParam().data)), GetParam().length, 1e-3) << GetParam().data;
}

// Half of an ellipse with semi-axes 10 and 5 (Ramanujan's perimeter, good to 1e-5 here).
const double kHalfEllipse = kPi * (3 * 15 - std::sqrt(35.0 * 25.0)) / 2;

// Worked rows: the two half-circle arcs of radius 10 from (2, 12) to (22, 12) and back make 20π. A
// chord of 10 on radius 10 spans 60°, so the small arc is 10π/3 and the large arc, 300°, is 50π/3.
// In "ScaledRadii" the radius grows to 5, giving a half circle of 5π. "RotatedEllipse" turns the
// 10 axis onto the 20-long chord, so the result is half of the ellipse.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathLength,
    ::testing::Values(LengthCase{"Line", "M0 0 L3 4", 5},
                      LengthCase{"RelativeAndHorizontal", "m0 0 l3 4 h2", 7},
                      LengthCase{"CloseCountsItsLine", "M0 0 H10 V10 H0 Z", 40},
                      LengthCase{"CloseAtTheStartAddsNothing", "M0 0 H10 V10 H0 V0 Z", 40},
                      LengthCase{"CircleOfTwoHalves",
                                 "M2 12 A10 10 0 0 1 22 12 A10 10 0 0 1 2 12 Z", 20 * kPi},
                      LengthCase{"SmallArc", "M0 0 A10 10 0 0 1 10 0", 10 * kPi / 3},
                      LengthCase{"LargeArc", "M0 0 A10 10 0 1 0 10 0", 50 * kPi / 3},
                      LengthCase{"ScaledRadii", "M0 0 A1 1 0 0 1 10 0", 5 * kPi},
                      LengthCase{"RotatedEllipse", "M0 0 A10 5 90 0 1 0 20", kHalfEllipse},
                      LengthCase{"StraightCubic", "M0 0 C0 0 10 0 10 0", 10},
                      LengthCase{"MoveAddsNothing", "M0 0 L10 0 M0 50 L0 60", 20},
                      LengthCase{"JustAMove", "M5 5", 0}),
    [](const ::testing::TestParamInfo<LengthCase>& row) { return std::string(row.param.name); });

// 5.5228 is the usual handle length for a cubic quarter circle of radius 10. S mirrors (5.5228,
// 10) through (0, 10) to (−5.5228, 10), which is exactly the written C, so both lengths must agree
// to within a few ulps. The 0.01 allows for the gap between the cubics and a true circle.
TEST(PathLength, SmoothCubicIsTheMirroredCurve) {
    // Two cubic quarter circles of radius 10, the second written out and as its shorthand.
    const double smooth = pathLength(parsed("M10 0 C10 5.5228 5.5228 10 0 10 S-10 5.5228 -10 0"));
    const double full =
        pathLength(parsed("M10 0 C10 5.5228 5.5228 10 0 10 C-5.5228 10 -10 5.5228 -10 0"));
    EXPECT_DOUBLE_EQ(smooth, full);
    EXPECT_NEAR(smooth, 10 * kPi, 0.01);
}

TEST(PathLength, OverflowIsNotFinite) {
    // The distance of 2e308 exceeds the largest double, so the length must come out non-finite
    // rather than clamped.
    EXPECT_FALSE(std::isfinite(pathLength(parsed("M-1e308 0 L1e308 0"))));
}

struct StepsCase {
    const char* data;
    std::size_t points;
};

// Worked: L = 5 gives ceil(4) = 4, raised to 8, so 9 points; L = 10 gives 8, so 9; L = 10.1 gives
// ceil(8.08) = 9, so 10; L = 20 gives 16, so 17; the square's 40 gives 32, so 33.
TEST(PointsAtEqualLength, TakesOneStepPerSpacingAndAtLeastTheMinimum) {
    // n = max(8, ceil(L / 1.25)), n + 1 points.
    for (const StepsCase& c :
         {StepsCase{"M0 0 L5 0", 9}, StepsCase{"M0 0 L10 0", 9}, StepsCase{"M0 0 L10.1 0", 10},
          StepsCase{"M0 0 L20 0", 17}, StepsCase{"M0 0 H10 V10 H0 Z", 33}}) {
        const auto points = pointsAtEqualLength(parsed(c.data), 1.25, 8);
        EXPECT_EQ(points.size(), c.points) << c.data;
    }
}

TEST(PointsAtEqualLength, SpacesPointsEvenlyFromStartToEnd) {
    // Eight steps over a length of 5 put the points 5/8 = 0.625 apart.
    const auto line = pointsAtEqualLength(parsed("M0 0 L5 0"), 1.25, 8);
    ASSERT_EQ(line.size(), 9u);
    for (std::size_t k = 0; k < line.size(); ++k) {
        EXPECT_NEAR(line[k].x, 0.625 * double(k), 1e-12);
        EXPECT_EQ(line[k].y, 0);
    }

    // The closing line is walked too: the last point is back at the start.
    const auto square = pointsAtEqualLength(parsed("M0 0 H10 V10 H0 Z"), 1.25, 8);
    ASSERT_EQ(square.size(), 33u);
    EXPECT_EQ(square[8], (Point{10, 0}));
    EXPECT_EQ(square[16], (Point{10, 10}));
    EXPECT_NEAR(square[28].x, 0, 1e-12);
    EXPECT_NEAR(square[28].y, 5, 1e-12);
    EXPECT_EQ(square.back(), (Point{0, 0}));

    const auto circle =
        pointsAtEqualLength(parsed("M2 12 A10 10 0 0 1 22 12 A10 10 0 0 1 2 12 Z"), 1.25, 8);
    // Each of the 51 steps turns 2π/51, so every chord is 2·10·sin(π/51) long.
    ASSERT_EQ(circle.size(), 52u); // ceil(62.83 / 1.25) = 51 steps
    for (std::size_t k = 0; k < circle.size(); ++k) {
        EXPECT_NEAR(std::hypot(circle[k].x - 12, circle[k].y - 12), 10, 1e-3);
        if (k == 0)
            continue;
        // Equal chords.
        EXPECT_NEAR(std::hypot(circle[k].x - circle[k - 1].x, circle[k].y - circle[k - 1].y),
                    2 * 10 * std::sin(kPi / 51), 1e-3);
    }
}

TEST(PointsAtEqualLength, NothingForAPathWithoutLength) {
    // Each entry has zero length, or a length that is not finite, so no spacing can be derived.
    for (const char* data : {"", "M5 5", "M5 5 L5 5", "M5 5 Z", "M-1e308 0 L1e308 0"})
        EXPECT_TRUE(pointsAtEqualLength(parsed(data), 1.25, 8).empty()) << data;
}

TEST(PointsAtEqualLength, AHugePathAsksForBoundedMemory) {
    // 1e12 / 1.25 would ask for 8e11 steps; the count is capped at MaxPathSteps, and the last
    // point must still be the true end.
    const auto points = pointsAtEqualLength(parsed("M0 0 L1e12 0"), 1.25, 8);
    EXPECT_EQ(points.size(), MaxPathSteps + 1);
    EXPECT_EQ(points.back(), (Point{1e12, 0}));
}

} // namespace
} // namespace quorvia
