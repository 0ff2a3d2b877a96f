// SPDX-License-Identifier: MIT
#include "editor/geometry/path_data.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvia {
namespace {

using Kind = PathSegment::Kind;

// Checks that parsePathData turns SVG path data into absolute segments. A table of cases compares
// each segment's kind and end point. Separate tests check smooth-cubic control points, the arc
// chosen by the flags, and how small radii grow, reading the arc fields through arcPoint. Every
// string in a list of malformed data must give an empty result. The table also shows relative
// commands resolving against the current point, pairs after a move becoming lines, quadratics
// coming out as cubics, zero-radius arcs becoming lines and arcs back to their own start being
// dropped.
struct Step {
    Kind kind;
    Point end;
};

// The name becomes the generated test's suffix through the lambda at the end of the instantiation,
// so each row needs a distinct name made only of letters, digits and underscores.
struct ParseCase {
    const char* name;
    const char* data;
    std::vector<Step> steps;
};

class ParsePathData : public ::testing::TestWithParam<ParseCase> {};

// The size check is an ASSERT so that the loop never indexes past the parsed segments; each
// failure message carries the data and the segment index.
TEST_P(ParsePathData, ResolvesToAbsoluteSegments) {
    const ParseCase& c = GetParam();
    const auto segments = parsePathData(c.data);
    // A failed parse stops the test here, before the result is dereferenced.
    ASSERT_TRUE(segments) << c.data;
    ASSERT_EQ(segments->size(), c.steps.size()) << c.data;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        EXPECT_EQ((*segments)[i].kind, c.steps[i].kind) << c.data << " #" << i;
        EXPECT_NEAR((*segments)[i].end.x, c.steps[i].end.x, 1e-9) << c.data << " #" << i;
        EXPECT_NEAR((*segments)[i].end.y, c.steps[i].end.y, 1e-9) << c.data << " #" << i;
    }
}

// Worked rows: in "Relative", m1 2 starts at (1, 2), l3 4 moves to (1+3, 2+4) = (4, 6) and l1 1
// moves to (5, 7). In "RelativeAfterClose…", h4 reaches (6, 3), z returns to (2, 3), and l1 1 then
// gives (3, 4) rather than (7, 4). In "CompactNumbers", "1-2.5.5e1,3" splits into 1, -2.5, .5e1 =
// 5 and 3.
INSTANTIATE_TEST_SUITE_P(
    Commands, ParsePathData,
    ::testing::Values(
        ParseCase{"Empty", "", {}}, ParseCase{"Blank", " \n\t", {}},
        ParseCase{"Absolute", "M1 2 L3 4", {{Kind::Move, {1, 2}}, {Kind::Line, {3, 4}}}},
        ParseCase{"Relative",
                  "m1 2 l3 4 l1 1",
                  {{Kind::Move, {1, 2}}, {Kind::Line, {4, 6}}, {Kind::Line, {5, 7}}}},
        ParseCase{"PairsAfterMoveAreLines",
                  "M1 2 3 4 5 6",
                  {{Kind::Move, {1, 2}}, {Kind::Line, {3, 4}}, {Kind::Line, {5, 6}}}},
        ParseCase{"PairsAfterRelativeMoveAreRelativeLines",
                  "m1 1 2 2",
                  {{Kind::Move, {1, 1}}, {Kind::Line, {3, 3}}}},
        ParseCase{"HorizontalAndVertical",
                  "M1 1 H5 V7 h-2 v-3",
                  {{Kind::Move, {1, 1}},
                   {Kind::Line, {5, 1}},
                   {Kind::Line, {5, 7}},
                   {Kind::Line, {3, 7}},
                   {Kind::Line, {3, 4}}}},
        ParseCase{"RelativeCubics",
                  "M1 1 c1 0 2 0 2 2 s1 2 2 2",
                  {{Kind::Move, {1, 1}}, {Kind::Cubic, {3, 3}}, {Kind::Cubic, {5, 5}}}},
        ParseCase{"CloseGoesBackToTheStart",
                  "M2 3 L10 3 L10 8 Z",
                  {{Kind::Move, {2, 3}},
                   {Kind::Line, {10, 3}},
                   {Kind::Line, {10, 8}},
                   {Kind::Close, {2, 3}}}},
        ParseCase{"RelativeAfterCloseStartsFromTheSubpathStart",
                  "m2 3 h4 z l1 1",
                  {{Kind::Move, {2, 3}},
                   {Kind::Line, {6, 3}},
                   {Kind::Close, {2, 3}},
                   {Kind::Line, {3, 4}}}},
        ParseCase{
            "CompactNumbers", "M1-2.5.5e1,3", {{Kind::Move, {1, -2.5}}, {Kind::Line, {5, 3}}}},
        ParseCase{"ArcFlagsRunTogether",
                  "M0 0a5 5 0 0110 0",
                  {{Kind::Move, {0, 0}}, {Kind::Arc, {10, 0}}}},
        ParseCase{"ZeroRadiusArcIsALine",
                  "M0 0 A0 5 0 0 1 10 0",
                  {{Kind::Move, {0, 0}}, {Kind::Line, {10, 0}}}},
        ParseCase{"ArcToItsOwnStartIsLeftOut", "M4 4 A5 5 0 0 1 4 4", {{Kind::Move, {4, 4}}}},
        ParseCase{"Quadratics",
                  "M0 0 Q5 5 10 0 t10 0",
                  {{Kind::Move, {0, 0}}, {Kind::Cubic, {10, 0}}, {Kind::Cubic, {20, 0}}}}),
    [](const ::testing::TestParamInfo<ParseCase>& row) { return std::string(row.param.name); });

// After a cubic whose second control is (2, 3) and whose end is (4, 4), S mirrors that control
// through the end: (2·4 − 2, 2·4 − 3) = (6, 5). After a line there is nothing to mirror, so the
// first control is the current point (1, 1).
TEST(ParsePathData, SmoothCubicMirrorsOnlyAPreviousCubic) {
    const auto afterCubic = parsePathData("M0 0 C1 1 2 3 4 4 S7 7 8 8");
    ASSERT_TRUE(afterCubic);
    EXPECT_EQ((*afterCubic)[2].control1, (Point{6, 5}));
    EXPECT_EQ((*afterCubic)[2].control2, (Point{7, 7}));

    const auto afterLine = parsePathData("M0 0 L1 1 S2 2 3 3");
    ASSERT_TRUE(afterLine);
    EXPECT_EQ((*afterLine)[2].control1, (Point{1, 1}));
}

// Each number in the last entry is finite, but 1e308 + 1e308 overflows a double, so the relative
// sum must be refused. The unlabelled entries cover a doubled comma, a trailing comma, a comma
// before Z, a lone dot, two signs in a row and a stray character.
TEST(ParsePathData, RefusesBrokenData) {
    for (const char* data :
         {"L0 0",                  // does not start with a move
          "M0",                    // half a point
          "M0 0 L1",               // half a point later on
          "M0 0 X1 1",             // unknown command
          "M0 0 Z 1 1",            // numbers after a close
          "M0 0 A1 1 0 2 0 1 1",   // a flag that is neither 0 nor 1
          "M0 0 A1 1 0 0",         // arc cut short
          "M1e999 0",              // not finite
          "M0 0 L1e308 0 l1e308 0" // finite numbers adding up past the largest
          ,
          "M0,,0", "M0 0,", "M0 0 L1 1,Z", "M. 0", "M0 0 L+-1 0", "M0 0 L1 1 #"}) {
        EXPECT_FALSE(parsePathData(data)) << data;
    }
}

// Where the arc passes halfway, and its radii: the flags pick one of four arcs between two ends.
TEST(ParsePathData, ArcFlagsChooseTheArc) {
    struct Case {
        const char* data;
        Point middle;
    };
    // Radius 10 between (0, 0) and (10, 0): the centres lie at (5, ±8.66).
    const double h = std::sqrt(75.0);
    // The half chord is 5 and the radius 10, so the centres sit sqrt(100 − 25) = h ≈ 8.66 off the
    // chord. Small arcs pass 10 − h ≈ 1.34 from the chord and large arcs pass 10 + h ≈ 18.66 from
    // it; the sweep flag picks the side.
    for (const Case& c :
         {Case{"M0 0 A10 10 0 0 1 10 0", {5, h - 10}}, Case{"M0 0 A10 10 0 0 0 10 0", {5, 10 - h}},
          Case{"M0 0 A10 10 0 1 1 10 0", {5, -h - 10}},
          Case{"M0 0 A10 10 0 1 0 10 0", {5, h + 10}}}) {
        const auto segments = parsePathData(c.data);
        ASSERT_TRUE(segments) << c.data;
        const PathSegment& arc = (*segments)[1];
        ASSERT_EQ(arc.kind, Kind::Arc) << c.data;
        // Half the sweep past startAngle gives the middle; the full sweep must land back on the
        // written end (10, 0).
        const Point middle = arcPoint(arc, arc.startAngle + arc.sweepAngle / 2);
        EXPECT_NEAR(middle.x, c.middle.x, 1e-9) << c.data;
        EXPECT_NEAR(middle.y, c.middle.y, 1e-9) << c.data;
        const Point end = arcPoint(arc, arc.startAngle + arc.sweepAngle);
        EXPECT_NEAR(end.x, 10, 1e-9) << c.data;
        EXPECT_NEAR(end.y, 0, 1e-9) << c.data;
    }
}

// A chord of 10 along x cannot be spanned by radii 1 and 2. Following the usual SVG arc rule, both
// radii are scaled by sqrt(5²/1² + 0²/2²) = 5, which gives 5 and 10, and the centre lands on the
// chord midpoint (5, 0).
TEST(ParsePathData, RadiiTooSmallGrowToJoinTheEnds) {
    const auto segments = parsePathData("M0 0 A1 2 0 0 1 10 0");
    ASSERT_TRUE(segments);
    const PathSegment& arc = (*segments)[1];
    // Scaled together, keeping their ratio, until the ends lie on a diameter.
    EXPECT_NEAR(arc.radiusX, 5, 1e-9);
    EXPECT_NEAR(arc.radiusY, 10, 1e-9);
    EXPECT_NEAR(arc.centre.x, 5, 1e-9);
    EXPECT_NEAR(arc.centre.y, 0, 1e-9);
}

} // namespace
} // namespace quorvia
