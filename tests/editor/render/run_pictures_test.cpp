// SPDX-License-Identifier: MIT
// Interactive views draw what the scene holds more cheaply where the eye cannot tell: repeated
// instances small on screen from one picture, and text too small to read as bars. What they
// show must stay where and what the nodes themselves would draw.
#include "editor/render/occlusion.h"
#include "editor/render/run_pictures.h"
#include "tests/editor/render/render_test_support.h"
#include "tests/support/test_document_store.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvia {
namespace {

using testing::channelDistance;
using testing::kBackground;
using testing::pointers;

// A card (frame, rectangle, ellipse, short text) and `copies` more of it, the k-th moved by
// (37.3 k, 11.6 k): one run per card, every later one repeating the first.
struct Cards {
    std::vector<NodePtr> nodes;
    std::vector<InstanceRun> runs;
};

Cards cards(int copies) {
    Cards made;
    for (int k = 0; k <= copies; ++k) {
        const double dx = 37.3 * k;
        const double dy = 11.6 * k;
        Node frame = test::makeNode("card", NodeType::Frame, "page", {dx, dy, 30, 20});
        frame.fill = "#FFFFFF";
        Node rect = test::makeNode("bar", NodeType::Rectangle, "card", {dx + 3, dy + 3, 12, 6});
        rect.fill = "#0D99FF";
        Node dot = test::makeNode("dot", NodeType::Ellipse, "card", {dx + 18, dy + 4, 8, 8});
        dot.fill = "#F24822";
        dot.stroke = "#000000";
        dot.strokeWidth = 1;
        Node label = test::makeNode("label", NodeType::Text, "card", {dx + 3, dy + 12, 20, 6});
        label.text = "Card";
        label.fontSize = 5;
        label.fill = "#1E1E1E";
        const auto first = static_cast<std::uint32_t>(made.nodes.size());
        for (const NodePtr& node : pointers({frame, rect, dot, label}))
            made.nodes.push_back(node);
        made.runs.push_back({first, 4, 0, dx, dy});
    }
    return made;
}

// The node layer of a 320 × 200 view; the camera sits off whole pixels unless `at` says.
QImage draw(const DrawList& list, double zoom, DrawingDetail detail, Point at = {5.25, 7.5}) {
    RenderInputs inputs;
    inputs.width = 320;
    inputs.height = 200;
    inputs.camera = {at.x, at.y, zoom};
    inputs.drawList = &list;
    inputs.detail = detail;
    QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderNodeLayer(painter, inputs);
    painter.end();
    return image;
}

struct Difference {
    int largest = 0;
    int pixels = 0; // differing by more than a few levels
};

Difference compare(const QImage& a, const QImage& b) {
    Difference difference;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int d = channelDistance(a.pixelColor(x, y), b.pixelColor(x, y));
            difference.largest = std::max(difference.largest, d);
            difference.pixels += d > 8 ? 1 : 0;
        }
    return difference;
}

TEST(RunPictures, RepeatedRunsSmallOnScreenLookLikeTheirNodes) {
    Cards made = cards(7);
    const DrawList nodeByNode = makeDrawList(made.nodes);
    DrawList list = makeDrawList(made.nodes);
    setRepeatedRuns(list, made.runs);
    ASSERT_EQ(list.repeated.runs.size(), 8u);

    // At zoom 0.25 each card, with the room its frame's title may take, fits a picture: drawn
    // from the picture of the first, placed to a quarter pixel, so only antialiased edges
    // differ, and slightly.
    EXPECT_FALSE(runsShownAsPictures(list, QTransform::fromScale(0.25, 0.25)).empty());
    const Difference small = compare(draw(list, 0.25, DrawingDetail::Interactive),
                                     draw(nodeByNode, 0.25, DrawingDetail::Interactive));
    EXPECT_LE(small.largest, 64);
    EXPECT_LT(small.pixels, 320 * 200 / 100);
    // Pictures are for interactive views only.
    EXPECT_EQ(
        compare(draw(list, 0.25, DrawingDetail::Full), draw(nodeByNode, 0.25, DrawingDetail::Full))
            .largest,
        0);

    // Zoomed in until a card is wider than a picture may be, its nodes are drawn as ever.
    EXPECT_TRUE(runsShownAsPictures(list, QTransform::fromScale(12, 12)).empty());
    EXPECT_EQ(compare(draw(list, 12, DrawingDetail::Interactive),
                      draw(nodeByNode, 12, DrawingDetail::Interactive))
                  .largest,
              0);
}

TEST(RunPictures, RunsThatDoNotFitTheListAreLeftOut) {
    const Cards made = cards(1); // 8 nodes
    struct Case {
        const char* name;
        std::vector<InstanceRun> runs;
        std::size_t kept;
    };
    const std::vector<Case> cases = {
        {"both fit", made.runs, 2},
        {"past the end", {{0, 4, 0, 0, 0}, {6, 4, 0, 1, 1}}, 1},
        {"overlapping", {{0, 4, 0, 0, 0}, {2, 4, 0, 1, 1}}, 1},
        {"model of another length", {{0, 3, 0, 0, 0}, {4, 4, 0, 1, 1}}, 1},
        {"model later than the run", {{0, 4, 1, 0, 0}, {4, 4, 1, 1, 1}}, 1},
        {"offset not finite", {{0, 4, 0, 0, 0}, {4, 4, 0, NAN, 1}}, 1},
        {"empty run", {{0, 0, 0, 0, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list = makeDrawList(made.nodes);
        setRepeatedRuns(list, c.runs);
        EXPECT_EQ(list.repeated.runs.size(), c.kept);
        std::size_t marked = 0;
        for (const std::uint32_t run : list.repeated.runOf)
            marked += run != RepeatedRuns::kNone ? 1 : 0;
        std::size_t covered = 0;
        for (const InstanceRun& run : list.repeated.runs) {
            covered += run.count;
            EXPECT_LT(run.model, list.repeated.runs.size());
        }
        EXPECT_EQ(marked, covered);
    }
}

TEST(RunPictures, AWholeRunIsOneVisibleEntry) {
    Cards made = cards(2);
    Node loose = test::makeNode("loose", NodeType::Rectangle, "page", {0, 60, 10, 10});
    loose.fill = "#00FF00";
    made.nodes.push_back(pointers({loose}).front());
    DrawList list = makeDrawList(made.nodes);
    setRepeatedRuns(list, made.runs);

    FrameView view;
    view.world = QRectF(-10, -10, 200, 200);
    view.surface = QRectF(0, 0, 400, 400);
    view.toDevice = QTransform::fromScale(2, 2).translate(10, 10);
    view.surfacePerWorld = 2;
    const std::vector<std::uint8_t> whole = {1, 1, 0};
    std::vector<std::size_t> shown;
    for (const VisibleNode& node : visibleNodes(list, view, whole)) {
        shown.push_back(node.index);
        EXPECT_FALSE(node.clip && list.repeated.runOf[node.index] != RepeatedRuns::kNone &&
                     whole[list.repeated.runOf[node.index]]);
    }
    // The first two cards by their last entries, the third node by node, then the loose one.
    EXPECT_EQ(shown, (std::vector<std::size_t>{3, 7, 8, 9, 10, 11, 12}));
}

TEST(TextBars, UnreadablySmallTextIsABarInInteractiveViewsOnly) {
    Node label = test::makeNode("label", NodeType::Text, "page", {10, 10, 200, 20});
    label.text = "A line of small text\nand a second";
    label.fontSize = 20;
    label.fill = "#FFFFFF";
    const DrawList list = makeDrawList(pointers({label}));
    const auto at = [&](double zoom, DrawingDetail detail) {
        return draw(list, zoom, detail, {0, 0});
    };
    // At 0.125 the font is 2.5 device pixels: a faint bar over each line's letters, as long as
    // the line, nothing above the first line's letters or past its end.
    const QImage bars = at(0.125, DrawingDetail::Interactive);
    const auto lightness = [&](int x, int y) { return bars.pixelColor(x, y).red(); };
    EXPECT_GT(lightness(4, 2), kBackground.red() + 20); // first line, in its band
    EXPECT_LT(lightness(4, 2), 0xFF - 60);              // faint, not the full colour
    EXPECT_EQ(bars.pixelColor(4, 0), kBackground);      // above the letters
    EXPECT_EQ(bars.pixelColor(31, 2), kBackground);     // past the line's advance
    EXPECT_GT(lightness(4, 5), kBackground.red() + 20); // second line
    EXPECT_NE(compare(bars, at(0.125, DrawingDetail::Full)).pixels, 0);
    // From three device pixels up, every glyph is drawn, interactive or not.
    EXPECT_EQ(compare(at(0.25, DrawingDetail::Interactive), at(0.25, DrawingDetail::Full)).largest,
              0);
}

TEST(DrawListReuse, ReachIsTakenFromTheListBeforeAndMeasuredWhereRecordsChanged) {
    Cards made = cards(2);
    const DrawList before = makeDrawList(made.nodes);
    // One record refilled, one moved far away.
    Node refilled = *made.nodes[1];
    refilled.fill = "#000000";
    made.nodes[1] = pointers({refilled}).front();
    Node moved = *made.nodes[5];
    moved.x += 5000;
    made.nodes[5] = pointers({moved}).front();

    const DrawList after =
        makeDrawList(std::make_shared<const std::vector<NodePtr>>(made.nodes), before);
    const DrawList fresh = makeDrawList(made.nodes);
    ASSERT_EQ(after.reach.size(), fresh.reach.size());
    for (std::size_t i = 0; i < after.reach.size(); ++i)
        EXPECT_EQ(after.reach[i], fresh.reach[i]) << i;
    const auto near = after.grid.near({5000, 0, 100, 100}, 0);
    ASSERT_TRUE(near);
    EXPECT_NE(std::find(near->begin(), near->end(), 5u), near->end());
}

} // namespace
} // namespace quorvia
