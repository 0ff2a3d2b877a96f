// SPDX-License-Identifier: MIT
#include "editor/render/render_scene.h"
#include "tests/editor/render/render_test_support.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvia {
namespace {

using testing::inked;
using testing::renderNodes;

// Where the node actually put ink when drawn alone, in world units (one pixel at zoom 1 with
// the world origin at the surface's (200, 200)).
QRectF inkInWorld(const Node& node) {
    // A 600 × 600 surface with the world origin 200 pixels in from the top-left corner leaves room
    // for ink that spills above or left of a node's box, such as the curved line and the vector's
    // handles below.
    const QImage image = renderNodes(
        {node},
        [](RenderInputs& in) {
            in.camera = {200, 200, 1};
        },
        600, 600);
    // A default QRect is null, and uniting a null rectangle with another gives the other, so the
    // first inked pixel starts the box; if nothing is inked the box stays empty.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != testing::kBackground)
                box = box.united(QRect(x, y, 1, 1));
    // This turns surface pixels back into world units: a pixel at (210, 220) is world point (10,
    // 20).
    return QRectF(box).translated(-200, -200);
}

// Each case lets its ink leave the plain x, y, width, height box in some way: a stroke half
// outside, star spikes, end markers, a bowing curve, handles, rotation, text wider than its width,
// or a title. The reach box must still hold all of that ink.
TEST(NodeReach, HoldsEverythingTheNodeDraws) {
    // The handle points (-40, 90) and (120, -50) lie well outside the 60 × 10 box the vector node
    // is given, so the curve bulges past that box.
    const std::vector<VectorPoint> swoop{{0, 0, std::nullopt, Point{-40, 90}},
                                         {60, 0, Point{120, -50}, std::nullopt}};
    const struct {
        const char* name;
        Node node;
    } cases[] = {
        {"rectangle with a thick stroke",
         {.type = NodeType::Rectangle,
          .x = 10,
          .y = 20,
          .width = 100,
          .height = 50,
          .fill = "#FF0000",
          .stroke = "#FFFFFF",
          .strokeWidth = 12}},
        {"star with mitred spikes",
         {.type = NodeType::Star,
          .x = 0,
          .y = 0,
          .width = 80,
          .height = 80,
          .fill = "#FF0000",
          .stroke = "#FFFFFF",
          .strokeWidth = 8,
          .starPoints = 5,
          .innerRadiusRatio = 0.2}},
        {"line with big end markers",
         {.type = NodeType::Line,
          .x = 0,
          .y = 0,
          .x2 = 100,
          .y2 = 10,
          .stroke = "#FFFFFF",
          .strokeWidth = 6,
          .startEndpoint = "square",
          .endEndpoint = "arrow"}},
        {"curved line bowing out of its box",
         {.type = NodeType::Line,
          .x = 0,
          .y = 0,
          .x2 = 150,
          .y2 = 0,
          .stroke = "#FFFFFF",
          .strokeWidth = 3,
          .lineStyle = "curved",
          .endEndpoint = "circle"}},
        {"vector whose handles leave its box",
         {.type = NodeType::Vector,
          .x = 20,
          .y = 20,
          .width = 60,
          .height = 10,
          .stroke = "#FFFFFF",
          .strokeWidth = 4,
          .pathPoints = swoop,
          .closed = false}},
        {"rotated rectangle",
         {.type = NodeType::Rectangle,
          .x = 0,
          .y = 0,
          .rotation = 30,
          .width = 160,
          .height = 20,
          .fill = "#FF0000",
          .strokeWidth = 0}},
        {"right-aligned text of two lines",
         {.type = NodeType::Text,
          .x = 0,
          .y = 0,
          .width = 20,
          .fill = "#FFFFFF",
          .text = "Wide words here\nand more",
          .fontSize = 24,
          .lineHeight = 1.2,
          .textAlign = "right"}},
        {"frame with a long title",
         {.type = NodeType::Frame,
          .name = "A frame with a rather long name",
          .x = 0,
          .y = 0,
          .width = 40,
          .height = 40,
          .fill = "#FFFFFF"}},
        {"image not yet loaded",
         {.type = NodeType::Image,
          .x = 0,
          .y = 0,
          .width = 50,
          .height = 30,
          .src = "data:image/png;base64,"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // nodeReach works from the node's data alone; the ink it must cover is found separately by
        // drawing the node.
        const NodeReach reach = nodeReach(c.node);
        ASSERT_TRUE(reach.valid);
        // None of these nodes has effects, so no shadow spread is expected in any case.
        EXPECT_EQ(reach.shadowPixels, 0);
        const QRectF ink = inkInWorld(c.node);
        // The node has to draw something, or there is no ink to compare the reach box with.
        ASSERT_FALSE(ink.isEmpty());
        // One pixel of slack for antialiased edges.
        const QRectF box = QRectF(reach.box.x, reach.box.y, reach.box.width, reach.box.height)
                               .adjusted(-1, -1, 1, 1);
        EXPECT_TRUE(box.contains(ink))
            << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "×" << ink.height();
    }
}

TEST(NodeReach, ShadowsReachFurtherInSurfacePixels) {
    Node ellipse{.type = NodeType::Ellipse,
                 .x = 0,
                 .y = 0,
                 .width = 40,
                 .height = 40,
                 .fill = "#FF0000",
                 .effects = Effects{DropShadow{true, 12, -5, 10, "rgba(0,0,0,0.5)"}}};
    // With offsets 12 and -5 and blur 10, sigma is 5 and three sigmas are 15, so the shadow must
    // reach at least 12 + 15 = 27 surface pixels.
    const NodeReach reach = nodeReach(ellipse);
    ASSERT_TRUE(reach.valid);
    // The larger offset and three sigmas (sigma = blur / 2) of spread.
    EXPECT_GE(reach.shadowPixels, 12 + 15);

    // A line never casts a shadow; nor does a disabled or invisible one.
    Node line{.type = NodeType::Line,
              .x = 0,
              .y = 0,
              .x2 = 10,
              .y2 = 10,
              .stroke = "#FFFFFF",
              .strokeWidth = 1,
              .effects = ellipse.effects};
    // The line carries exactly the ellipse's shadow, yet it reports no shadow reach.
    EXPECT_EQ(nodeReach(line).shadowPixels, 0);
    // effects and dropShadow are both optionals, so the shadow is changed in place through them
    // and each setting is then tested on the same ellipse.
    ellipse.effects->dropShadow->enabled = false;
    EXPECT_EQ(nodeReach(ellipse).shadowPixels, 0);
    ellipse.effects->dropShadow->enabled = true;
    // The shadow is enabled again first, so only the fully transparent colour can account for the
    // zero.
    ellipse.effects->dropShadow->color = "rgba(0,0,0,0)";
    EXPECT_EQ(nodeReach(ellipse).shadowPixels, 0);
}

// Pages, groups, instances and unknown nodes get no valid reach even with a 10 × 10 box;
// nodeTypeName labels the type that fails.
TEST(NodeReach, NodesThatDrawNothingHaveNoReach) {
    for (const NodeType type :
         {NodeType::Page, NodeType::Group, NodeType::Instance, NodeType::Unknown}) {
        const Node node{.type = type, .x = 0, .y = 0, .width = 10, .height = 10};
        EXPECT_FALSE(nodeReach(node).valid) << nodeTypeName(type);
    }
    // A vector with a box but no path points draws nothing either.
    const Node noPath{.type = NodeType::Vector, .x = 0, .y = 0, .width = 10, .height = 10};
    EXPECT_FALSE(nodeReach(noPath).valid);
}

// makeDrawList keeps one reach entry for each node, at the same index, including null pointers and
// repeated nodes.
TEST(NodeReach, DrawListPairsEveryNodeWithItsReach) {
    const NodePtr shape = std::make_shared<const Node>(
        Node{.type = NodeType::Rectangle, .x = 5, .y = 6, .width = 7, .height = 8});
    // The null in the middle gets an invalid reach. The repeated unstroked rectangle gets its own
    // box (5, 6, 7, 8) again at index 2.
    const DrawList list = makeDrawList({shape, nullptr, shape});
    ASSERT_EQ(list.nodes.size(), 3u);
    ASSERT_EQ(list.reach.size(), 3u);
    EXPECT_TRUE(list.reach[0].valid);
    EXPECT_FALSE(list.reach[1].valid);
    EXPECT_EQ(list.reach[2].box, (Bounds{5, 6, 7, 8}));
}

} // namespace
} // namespace quorvia
