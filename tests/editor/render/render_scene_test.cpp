// SPDX-License-Identifier: MIT
#include "editor/document/paint_order.h"
#include "editor/geometry/hit_test.h"
#include "editor/model/bounds.h"
#include "editor/model/model.h"
#include "editor/render/paint_nodes.h"
#include "editor/render/render_scene.h"
#include "tests/editor/render/render_test_support.h"
#include "tests/support/numbers.h"

#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace quorvia {
namespace {
using test::kInfinity;
using test::kNaN;

using testing::allBackground;
using testing::channelDistance;
using testing::inked;
using testing::inkedCount;
using testing::kBackground;
using testing::renderNodes;

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kSelectionBlue(0x0D, 0x99, 0xFF);

void expectPixel(const QImage& image, int x, int y, const QColor& expected, int tolerance = 3) {
    const QColor actual = image.pixelColor(x, y);
    EXPECT_LE(channelDistance(actual, expected), tolerance)
        << "at (" << x << ", " << y << ") " << actual.name(QColor::HexArgb).toStdString()
        << ", expected " << expected.name(QColor::HexArgb).toStdString();
}

Node rectangle(Bounds box, std::string fill = "#FF0000") {
    return Node{.id = "rect",
                .type = NodeType::Rectangle,
                .x = box.x,
                .y = box.y,
                .width = box.width,
                .height = box.height,
                .fill = std::move(fill),
                .strokeWidth = 0};
}

Node closedVector(Bounds box, std::vector<VectorPoint> points, std::string fill) {
    return Node{.type = NodeType::Vector,
                .x = box.x,
                .y = box.y,
                .width = box.width,
                .height = box.height,
                .fill = std::move(fill),
                .strokeWidth = 0,
                .pathPoints = std::move(points),
                .closed = true};
}

Node frame(Bounds box, std::string fill = "#FFFFFF") {
    return Node{.id = "frame",
                .type = NodeType::Frame,
                .name = "Hero",
                .x = box.x,
                .y = box.y,
                .width = box.width,
                .height = box.height,
                .fill = std::move(fill)};
}

Node text(std::string content, double x, double y, double fontSize, std::string align = "left") {
    return Node{.id = "text",
                .type = NodeType::Text,
                .x = x,
                .y = y,
                .width = estimateTextWidth(content, fontSize),
                .fill = "#FFFFFF",
                .text = std::move(content),
                .fontSize = fontSize,
                .lineHeight = 1.5,
                .fontFamily = "Inter, sans-serif",
                .fontWeight = 400,
                .textAlign = std::move(align)};
}

Node line(Point start, Point end, double width = 2, std::string dash = "solid") {
    return Node{.id = "line",
                .type = NodeType::Line,
                .x = start.x,
                .y = start.y,
                .x2 = end.x,
                .y2 = end.y,
                .stroke = "#FFFFFF",
                .strokeWidth = width,
                .lineStyle = "straight",
                .lineDash = std::move(dash)};
}

Effects shadow(double offsetX, double offsetY, double blur, std::string colour = "#FF0000") {
    return Effects{DropShadow{true, offsetX, offsetY, blur, std::move(colour)}};
}

// Where ink lies, for the text layout checks.
QRect inkBounds(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inked(image, x, y))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

TEST(RenderScene, BackgroundFillsTheWholeSurfaceAtTheBaseScale) {
    const QImage image = renderNodes(
        {}, [](RenderInputs& in) { in.baseScale = 2; }, 30, 20);
    EXPECT_EQ(image.size(), QSize(60, 40));
    EXPECT_TRUE(allBackground(image));
}

TEST(RenderScene, FrameIsFilledOutlinedAndTitledAndDoesNotClipItsChildren) {
    const QImage image = renderNodes({frame({20, 30, 100, 60}), rectangle({100, 70, 60, 40})});
    expectPixel(image, 40, 50, kWhite);
    expectPixel(image, 140, 100, kRed); // the part of the child outside the frame
    // Half of the 1-unit outline falls on the column left of the frame:
    // #1E over rgba(255,255,255,0.18) at half coverage.
    expectPixel(image, 19, 60, QColor(50, 50, 50));
    // The title sits 6 units above the frame, 11 units tall.
    EXPECT_GT(inkedCount(image, QRect(20, 10, 100, 14)), 20);
    EXPECT_EQ(inkedCount(image, QRect(0, 0, 200, 8)), 0);
}

TEST(RenderScene, FrameTitleNamesTheRoundedSize) {
    const struct {
        double width, height;
        const char* expected;
    } cases[] = {
        {1440, 900, "Desktop · 1440 × 900"},
        {99.5, 10.49, "Desktop · 100 × 10"},
        {-0.4, 0, "Desktop · 0 × 0"},
    };
    for (const auto& c : cases) {
        Node desktop = frame({0, 0, c.width, c.height});
        desktop.name = "Desktop";
        EXPECT_EQ(frameTitle(desktop), c.expected);
    }
}

TEST(RenderScene, ShadowedFrameIsFilledTwiceButOutlinedAndTitledOnce) {
    // Half-transparent blue shows how many times it was laid down.
    Node plain = frame({20, 20, 60, 40}, "rgba(0,0,255,0.5)");
    Node shadowed = plain;
    shadowed.effects = shadow(30, 0, 0);
    const QImage once = renderNodes({plain});
    const QImage twice = renderNodes({shadowed});

    expectPixel(once, 30, 40, QColor(15, 15, 143));
    expectPixel(twice, 30, 40, QColor(7, 7, 199));
    // The shadow only, 30 pixels to the right: as see-through as the fill that casts it.
    expectPixel(twice, 100, 40, QColor(143, 15, 15));
    expectPixel(once, 100, 40, kBackground);
    // Outline and title: the same pixels with and without the shadow.
    expectPixel(twice, 19, 40, once.pixelColor(19, 40), 0);
    EXPECT_EQ(twice.copy(0, 0, 200, 19), once.copy(0, 0, 200, 19));
}

TEST(RenderScene, ShadowRightUnderTheShapeIsStillCast) {
    // Half-transparent blue over a red shadow with no offset and no blur: shadow, then the fill
    // twice, all on the same pixels.
    const std::vector<VectorPoint> square{{0, 0}, {60, 0}, {60, 40}, {0, 40}};
    const struct {
        const char* name;
        Node node;
    } cases[] = {
        {"frame", frame({20, 20, 60, 40}, "rgba(0,0,255,0.5)")},
        {"rectangle", rectangle({20, 20, 60, 40}, "rgba(0,0,255,0.5)")},
        {"vector", closedVector({20, 20, 60, 40}, square, "rgba(0,0,255,0.5)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node node = c.node;
        node.effects = shadow(0, 0, 0);
        expectPixel(renderNodes({node}), 50, 40, QColor(36, 4, 195));
    }
}

TEST(RenderScene, CornerRadiusIsClampedToHalfTheShorterSide) {
    auto withRadius = [](double radius) {
        Node node = rectangle({50, 50, 40, 20});
        node.cornerRadius = radius;
        return renderNodes({node});
    };
    const QImage clamped = withRadius(100);
    EXPECT_EQ(clamped, withRadius(10));
    EXPECT_NE(clamped, withRadius(5));
    expectPixel(clamped, 51, 51, kBackground); // cut away by the corner curve
    expectPixel(clamped, 70, 60, kRed);
}

TEST(RenderScene, TextDrawsEveryLineButItsOutlineIsOneLineTall) {
    const std::vector<std::string> selected{"text"};
    const QImage image = renderNodes({text("Hi\nHi", 20, 20, 20)},
                                     [&](RenderInputs& in) { in.selectedIds = selected; });
    // Line i starts at y + i × fontSize × lineHeight: 20 and 50.
    EXPECT_GT(inkedCount(image, QRect(22, 20, 40, 24)), 30);
    EXPECT_GT(inkedCount(image, QRect(22, 50, 40, 24)), 30);
    EXPECT_EQ(inkedCount(image, QRect(0, 90, 200, 60)), 0);
    // The dashed outline runs 2 units outside one line's box: its bottom at 20 + 30 + 2.
    const auto blueIn = [&](int row) {
        int count = 0;
        for (int x = 18; x < 40; ++x)
            count += channelDistance(image.pixelColor(x, row), kSelectionBlue) < 120 ? 1 : 0;
        return count;
    };
    EXPECT_GT(blueIn(51) + blueIn(52), 4);
    EXPECT_EQ(blueIn(81) + blueIn(82), 0);
}

TEST(RenderScene, TextIsAnchoredByItsAlignment) {
    const struct {
        const char* align;
        double anchor;    // where the ink should gather
        const char* side; // which edge of the ink sits at the anchor
    } cases[] = {
        {"left", 40, "left"},
        {"center", 40 + 60, "middle"},
        {"right", 40 + 120, "right"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        Node node = text("HH", 40, 40, 30, c.align);
        node.width = 120;
        const QRect ink = inkBounds(renderNodes({node}));
        ASSERT_FALSE(ink.isEmpty());
        const double measured = std::string(c.side) == "left"     ? ink.left()
                                : std::string(c.side) == "middle" ? ink.center().x()
                                                                  : ink.right() + 1;
        EXPECT_NEAR(measured, c.anchor, 4);
    }
}

TEST(RenderScene, HiddenGroupsHideTheirSubtreeAndGroupOpacityDoesNotReachChildren) {
    Document document;
    auto put = [&](Node node) {
        const std::string id = node.id;
        document.nodes.insertOrAssign(id, std::make_shared<const Node>(std::move(node)));
    };
    put({.id = "page-1", .type = NodeType::Page, .name = "Page 1", .sortOrder = 0});
    put({.id = "hidden",
         .type = NodeType::Group,
         .parentId = "page-1",
         .visible = false,
         .sortOrder = 0,
         .width = 40,
         .height = 40});
    Node inHidden = rectangle({10, 10, 40, 40});
    inHidden.id = "inHidden";
    inHidden.parentId = "hidden";
    put(inHidden);
    put({.id = "faded",
         .type = NodeType::Group,
         .parentId = "page-1",
         .sortOrder = 1,
         .x = 60,
         .y = 10,
         .opacity = 0.5,
         .width = 40,
         .height = 40});
    Node inFaded = rectangle({60, 10, 40, 40}, "#00FF00");
    inFaded.id = "inFaded";
    inFaded.parentId = "faded";
    put(inFaded);
    put({.id = "orphan",
         .type = NodeType::Instance,
         .parentId = "page-1",
         .sortOrder = 2,
         .x = 110,
         .y = 10,
         .width = 40,
         .height = 40,
         .componentId = "deleted"});

    const DrawList list = makeDrawList(paintOrder(document, "page-1"));
    QImage image(200, 150, QImage::Format_ARGB32_Premultiplied);
    {
        RenderInputs inputs;
        inputs.width = 200;
        inputs.height = 150;
        inputs.drawList = &list;
        QPainter painter(&image);
        renderScene(painter, inputs);
    }
    expectPixel(image, 30, 30, kBackground);
    expectPixel(image, 80, 30, QColor(0, 255, 0)); // full strength inside the faded group
    expectPixel(image, 130, 30, kBackground);      // an instance of a deleted component
}

TEST(RenderScene, SelectionChromeAndTransformHandles) {
    Node rect = rectangle({60, 60, 80, 40});
    Node otherRect = rectangle({10, 10, 20, 20});
    otherRect.id = "other";
    Node label = text("Label", 60, 60, 20);
    Node link = line({40, 120}, {160, 120});
    const struct {
        const char* name;
        Node node;
        std::vector<std::string> selected;
        bool allowed;
        bool handles;
    } cases[] = {
        {"one rectangle", rect, {"rect"}, true, true},
        {"handles not allowed", rect, {"rect"}, false, false},
        {"two selected", rect, {"rect", "other"}, true, false},
        {"a text", label, {"text"}, true, false},
        {"a line", link, {"line"}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = renderNodes({c.node, otherRect}, [&](RenderInputs& in) {
            in.selectedIds = c.selected;
            in.allowTransformHandles = c.allowed;
        });
        const auto b = *getNodeBounds(c.node);
        // The rotation circle 28 units above the top centre, and the outer corner of the
        // 8-pixel nw square (a line's end circle would cover that corner).
        const int rx = static_cast<int>(b.x + b.width / 2), ry = static_cast<int>(b.y) - 28;
        EXPECT_EQ(channelDistance(image.pixelColor(rx, ry), kWhite) <= 3, c.handles);
        if (c.node.type != NodeType::Line) {
            const int hx = static_cast<int>(b.x) - 3, hy = static_cast<int>(b.y) - 3;
            EXPECT_EQ(channelDistance(image.pixelColor(hx, hy), kWhite) <= 3, c.handles);
        }
    }

    // A selected line: the blue path over the line and white end circles.
    const std::vector<std::string> selected{"line"};
    const QImage image = renderNodes({link}, [&](RenderInputs& in) { in.selectedIds = selected; });
    expectPixel(image, 100, 120, kSelectionBlue);
    expectPixel(image, 40, 120, kWhite);
    expectPixel(image, 159, 120, kWhite);
}

TEST(RenderScene, SelectedIdsAreFoundInThePageScene) {
    const std::vector<std::string> selected{"elsewhere"};
    Node rect = rectangle({60, 60, 80, 40});
    rect.id = "elsewhere";
    PageScene page;
    page.nodes.insertOrAssign("elsewhere", std::make_shared<const Node>(rect));
    const QImage image = renderNodes({}, [&](RenderInputs& in) {
        in.selectedIds = selected;
        in.page = &page;
    });
    expectPixel(image, 62, 62, kWhite); // its nw handle, though it is not in the draw list
}

TEST(RenderScene, PixelGridShowsFromZoomQuarterInsideFramesOnly) {
    // Drawn at base scale 2, so a 1-pixel line covers two whole surface pixels: the columns
    // just left and right of its centre. The frame covers the left 50 logical pixels.
    const struct {
        double zoom;
        int period; // surface pixels between lines; 0 for no grid
    } cases[] = {
        {0.24, 0},
        {0.25, 4}, // every 8 units
        {1, 16},   // every 8 units
        {4, 8},    // every unit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        const Node cover = frame({-1000, -1000, 1000 + 50 / c.zoom, 1000 + 300 / c.zoom});
        const QImage image = renderNodes({cover}, [&](RenderInputs& in) {
            in.baseScale = 2;
            in.camera = {0, 0, c.zoom};
            in.showGrid = true;
        });
        const int row = c.period ? 2 * c.period + c.period / 2 : 10; // between two rows of lines
        const QColor gridLine(224, 224, 224);                        // white under rgba(0,0,0,0.12)
        for (int x = 2; x < 90; ++x) {
            const bool onLine = c.period && (x % c.period == 0 || x % c.period == c.period - 1);
            expectPixel(image, x, row, onLine ? gridLine : kWhite, 2);
        }
        for (int x = 110; x < 400; ++x)
            expectPixel(image, x, row, kBackground, 0);
    }
}

TEST(RenderScene, PixelGridIsDrawnOnceWhereFramesOverlap) {
    // Two frames overlapping in the middle, a third inside the first: where they overlap the
    // grid is as dark as where one frame lies alone.
    Node left = frame({0, 0, 30, 30});
    left.id = "left";
    Node right = frame({20, 5, 30, 30});
    right.id = "right";
    Node inner = frame({2, 2, 10, 10});
    inner.id = "inner";
    const QImage image = renderNodes({left, right, inner}, [](RenderInputs& in) {
        in.camera = {0, 0, 4};
        in.showGrid = true;
    });
    // A line runs along world x = 24 (pixels 95 and 96 at zoom 4 are its two halves).
    const QColor alone = image.pixelColor(96, 10);   // row of the left frame only
    const QColor overlap = image.pixelColor(96, 62); // both frames
    EXPECT_NE(alone, kWhite);
    EXPECT_LE(channelDistance(alone, overlap), 1);
    EXPECT_LE(channelDistance(image.pixelColor(24, 26), image.pixelColor(24, 90)), 1); // inner
}

TEST(RenderScene, LinearGradientRunsAlongItsAngle) {
    const struct {
        double angle;
        int top, bottom, left, right; // grey levels at the edges' middles
    } cases[] = {
        {90, 14, 243, 129, 129},
        {0, 129, 129, 14, 243},
        {180, 129, 129, 243, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        Node node = rectangle({50, 25, 100, 100});
        node.fillGradient = FillGradient{"#000000", "#FFFFFF", c.angle};
        const QImage image = renderNodes({node});
        expectPixel(image, 100, 30, QColor(c.top, c.top, c.top), 3);
        expectPixel(image, 100, 120, QColor(c.bottom, c.bottom, c.bottom), 3);
        expectPixel(image, 55, 75, QColor(c.left, c.left, c.left), 3);
        expectPixel(image, 145, 75, QColor(c.right, c.right, c.right), 3);
    }
}

TEST(RenderScene, DashedLineDashesItsStrokedMarkerToo) {
    auto draw = [](const char* dash) {
        Node node = line({10, 75}, {190, 75}, 2, dash);
        node.endEndpoint = "triangle";
        return renderNodes({node});
    };
    const QImage solid = draw("solid");
    const QImage dashed = draw("dashed");
    // Dashes of 10 on, 6 off from the start; the round caps reach 1 unit into each gap.
    expectPixel(solid, 55, 75, kWhite, 10);
    expectPixel(dashed, 55, 75, kBackground, 10);
    expectPixel(dashed, 15, 75, kWhite, 10);
    // The triangle (10 long, 7 wide) above and below the line's own stroke.
    const QRect above(176, 68, 16, 6), below(176, 77, 16, 6);
    const int solidInk = inkedCount(solid, above) + inkedCount(solid, below);
    const int dashedInk = inkedCount(dashed, above) + inkedCount(dashed, below);
    EXPECT_GT(dashedInk, 0);
    EXPECT_LT(dashedInk, solidInk);
}

TEST(RenderScene, DashesOfALineReachingFarOutOfViewKeepTheirPlaceAlongIt) {
    // Dashes of 10 on, 6 off, counted from the line's start 80,000 units (5,000 periods) away.
    // Points 5 units into a period lie mid-dash, points 13 units in mid-gap.
    struct Case {
        const char* name;
        Point start;
        Point end;
        int dashX;
        int gapX;
    };
    const Case cases[] = {
        {"starting far left", {-79990, 75}, {80190, 75}, 15, 23},
        {"starting far right", {80190, 75}, {-79990, 75}, 185, 177},
        {"starting in view", {10, 75}, {80190, 75}, 15, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = renderNodes({line(c.start, c.end, 2, "dashed")});
        expectPixel(image, c.dashX, 75, kWhite, 10);
        expectPixel(image, c.gapX, 75, kBackground, 10);
    }
}

// Draws the scene into a 120 × 90 view and again with all of it in view, and compares the
// view's pixels: the largest channel difference and how many pixels differ at all.
struct ViewComparison {
    int worst = 0;
    int differing = 0;
    int differingOffEdges = 0; // where the whole picture is flat around the pixel
    QImage view;
};
ViewComparison compareWithWholeScene(const std::vector<Node>& scene) {
    ViewComparison result;
    result.view = renderNodes(scene, {}, 120, 90);
    const QImage whole = renderNodes(
        scene,
        [](RenderInputs& in) {
            in.camera = {100, 100, 1};
        },
        400, 300);
    for (int y = 0; y < result.view.height(); ++y)
        for (int x = 0; x < result.view.width(); ++x) {
            const int d =
                channelDistance(result.view.pixelColor(x, y), whole.pixelColor(x + 100, y + 100));
            result.worst = std::max(result.worst, d);
            if (d <= 2)
                continue;
            ++result.differing;
            int contrast = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    contrast = std::max(
                        contrast, channelDistance(whole.pixelColor(x + 100, y + 100),
                                                  whole.pixelColor(x + 100 + dx, y + 100 + dy)));
            result.differingOffEdges += contrast < 40 ? 1 : 0;
        }
    return result;
}

TEST(RenderScene, CullingKeepsThePictureOfNodesPartlyInView) {
    Node ellipse{.id = "ellipse",
                 .type = NodeType::Ellipse,
                 .x = -10,
                 .y = -8,
                 .width = 100,
                 .height = 60,
                 .fill = "#3366CC",
                 .stroke = "#FFCC00",
                 .strokeWidth = 3,
                 .effects = shadow(6, 6, 8, "rgba(0,0,0,0.5)")};
    Node crossing = line({-12, 70}, {130, 85}, 3, "dotted");
    crossing.stroke = "rgba(255,255,255,0.6)";
    // Wholly left of the view, but its shadow reaches 30 pixels into it.
    Node caster = rectangle({-60, 40, 50, 30});
    caster.effects = shadow(40, 0, 0, "#00FF00");
    const ViewComparison same = compareWithWholeScene({ellipse, crossing, caster});
    EXPECT_LE(same.worst, 2);
    expectPixel(same.view, 20, 55, QColor(0, 255, 0));
}

TEST(RenderScene, ShapesReachingFarOutOfViewShowTheSameInAnyView) {
    // Outlines over a thousand pixels across are cut outside the surface before they are
    // drawn, smaller ones never; either way a view shows what a larger view shows there.
    struct Case {
        const char* name;
        double size; // of the ellipse and the lines' length, in world units
        int worst;
    };
    const Case cases[] = {{"drawn whole", 200, 0}, {"cut outside the view", 3000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Node ellipse{.id = "ellipse",
                           .type = NodeType::Ellipse,
                           .x = 40 - c.size,
                           .y = -40,
                           .width = c.size,
                           .height = c.size * 0.6,
                           .fill = "#3366CC",
                           .stroke = "#FFCC00",
                           .strokeWidth = 3};
        Node crossing = line({-80, 70}, {c.size - 80, 85}, 3, "dotted");
        crossing.stroke = "rgba(255,255,255,0.6)";
        Node bent = line({-90, 10}, {c.size - 90, 10}, 4);
        bent.lineStyle = "curved";
        bent.curveOffsetY = 60;
        const ViewComparison close = compareWithWholeScene({ellipse, crossing, bent});
        EXPECT_LE(close.worst, c.worst);
        EXPECT_EQ(close.differingOffEdges, 0);
    }
}

TEST(RenderScene, OutlinesCutOutsideTheViewKeepTheirCornersInside) {
    // The outline starts at the top left corner, in view, and leaves the view along both edges:
    // cut into runs, the corner must still be joined, not capped.
    Node big = rectangle({20, 20, 3000, 3000}, "#3366CC");
    big.stroke = "#FFCC00";
    big.strokeWidth = 10;
    const QImage image = renderNodes({big});
    const QColor stroke(0xFF, 0xCC, 0x00);
    expectPixel(image, 16, 16, stroke); // the outside of the mitred corner
    expectPixel(image, 190, 17, stroke);
    expectPixel(image, 17, 140, stroke);
    expectPixel(image, 100, 100, QColor(0x33, 0x66, 0xCC));
    expectPixel(image, 12, 12, kBackground);
}

TEST(RenderScene, FillsUnderStrokesLookAntialiased) {
    // A fill whose edge an opaque stroke hides may be drawn without antialiasing; none of that
    // may show against drawing both antialiased, and where the edge shows it stays smooth.
    struct Case {
        const char* name;
        const char* stroke;
        QColor strokeColour;
        double width;
        double opacity;
    };
    const QColor yellow(255, 204, 0);
    const Case cases[] = {
        {"opaque stroke", "#FFCC00", yellow, 3, 1},
        {"thin opaque stroke", "#FFCC00", yellow, 1, 1},
        {"translucent stroke", "rgba(255,204,0,0.5)", QColor(255, 204, 0, 128), 3, 1},
        {"half-transparent node", "#FFCC00", yellow, 3, 0.5},
    };
    const QRectF box(20.3, 15.7, 150.2, 110.9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Node ellipse{.id = "ellipse",
                           .type = NodeType::Ellipse,
                           .x = box.x(),
                           .y = box.y(),
                           .opacity = c.opacity,
                           .width = box.width(),
                           .height = box.height(),
                           .fill = "#3366CC",
                           .stroke = c.stroke,
                           .strokeWidth = c.width};
        const QImage image = renderNodes({ellipse});
        QImage expected(200, 150, QImage::Format_ARGB32_Premultiplied);
        expected.fill(kBackground);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setOpacity(c.opacity);
            QPainterPath path;
            path.addEllipse(box);
            painter.fillPath(path, QColor(0x33, 0x66, 0xCC));
            painter.strokePath(path, QPen(QBrush(c.strokeColour), c.width, Qt::SolidLine,
                                          Qt::FlatCap, Qt::SvgMiterJoin));
        }
        int worst = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                worst = std::max(
                    worst, channelDistance(image.pixelColor(x, y), expected.pixelColor(x, y)));
        EXPECT_LE(worst, 3);
    }
}

TEST(RenderScene, HiddenBehindOpaqueShapesChangesNoPixel) {
    // An opaque frame in front covers most of the view; what shows of the nodes behind it must
    // not change whether or not the frame hides them.
    std::vector<Node> behind;
    for (int i = 0; i < 12; ++i) {
        Node node =
            rectangle({i * 15.0, i * 10.0, 60, 40}, i % 2 ? "#FF8800" : "rgba(0,128,255,0.6)");
        node.id = "r" + std::to_string(i);
        node.rotation = i * 7;
        node.strokeWidth = 2;
        node.stroke = "#000000";
        behind.push_back(node);
    }
    std::vector<Node> scene = behind;
    scene.push_back(frame({0, 0, 150, 110}, "#226622"));
    const QImage image = renderNodes(scene);
    // Compare with drawing each node in full, in order, with no list to cull from.
    QImage expected(200, 150, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&expected);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        painter.fillRect(expected.rect(), kBackground);
        NodePaintContext context;
        context.limit = QRectF(-16, -16, 232, 182);
        for (const Node& node : scene)
            paintNode(painter, node, context);
    }
    int worst = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            worst =
                std::max(worst, channelDistance(image.pixelColor(x, y), expected.pixelColor(x, y)));
    EXPECT_LE(worst, 2);
}

TEST(RenderScene, PaintsThatDoNotParseDrawNothing) {
    for (const char* colour :
         {"", "#12", "#GGGGGG", "#1234567", "rgb(1,2)", "rgba(1,2,3,4,5)", "rgb(1,2,3",
          "rgb(1,,2,3)", "rgb(a,b,c)", "blurple", "none", "url(#paint)", "rgba(0,0,0,0.5) extra"}) {
        SCOPED_TRACE(colour);
        Node shape = rectangle({20, 20, 100, 60}, colour);
        shape.stroke = colour;
        shape.strokeWidth = 4;
        Node gradient = rectangle({20, 90, 100, 40});
        gradient.fillGradient = FillGradient{colour, "#FFFFFF", 90};
        Node label = text("Label", 130, 20, 20);
        label.fill = colour;
        Node link = line({130, 100}, {190, 140});
        link.stroke = colour;
        link.endEndpoint = "arrow";
        EXPECT_TRUE(allBackground(renderNodes({shape, gradient, label, link})));
    }
}

TEST(RenderScene, NonFiniteNumbersDrawNothingForThatNode) {
    const Node good = rectangle({20, 20, 50, 50});
    std::vector<Node> broken;
    auto add = [&](auto change) {
        Node node = good;
        change(node);
        broken.push_back(node);
    };
    add([](Node& n) { n.width = kNaN; });
    add([](Node& n) { n.x = kInfinity; });
    add([](Node& n) { n.rotation = kNaN; });
    add([](Node& n) {
        n.type = NodeType::Ellipse;
        n.height = -kInfinity;
    });
    broken.push_back(line({10, 10}, {kInfinity, 50}));
    Node bigText = text("Oops", 10, 10, 20);
    bigText.fontSize = kNaN;
    broken.push_back(bigText);
    broken.push_back(Node{.type = NodeType::Vector,
                          .x = 10,
                          .y = 10,
                          .width = 50,
                          .height = 50,
                          .fill = "#FF0000",
                          .stroke = "#FF0000",
                          .strokeWidth = 2,
                          .pathPoints = std::vector<VectorPoint>{{0, 0}, {kNaN, 10}, {20, 40}},
                          .closed = true});
    for (const Node& node : broken) {
        SCOPED_TRACE(std::string(nodeTypeName(node.type)));
        EXPECT_FALSE(nodeReach(node).valid);
        EXPECT_TRUE(allBackground(renderNodes({node})));
    }
}

TEST(RenderScene, RotationAndOpacityArePerNode) {
    const struct {
        const char* name;
        double rotation, opacity;
        QPoint inside, outside;
        QColor colour;
    } cases[] = {
        {"upright", 0, 1, {60, 75}, {100, 40}, kRed},
        {"quarter turn about the centre", 90, 1, {100, 40}, {60, 75}, kRed},
        {"half transparent", 0, 0.5, {60, 75}, {100, 40}, QColor(143, 15, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node node = rectangle({50, 65, 100, 20});
        node.rotation = c.rotation;
        node.opacity = c.opacity;
        const QImage image = renderNodes({node});
        expectPixel(image, c.inside.x(), c.inside.y(), c.colour);
        expectPixel(image, c.outside.x(), c.outside.y(), kBackground);
    }
}

TEST(RenderScene, VectorsFillOnlyClosedFilledPaths) {
    const std::vector<VectorPoint> square{{0, 0}, {60, 0}, {60, 60}, {0, 60}};
    const struct {
        const char* name;
        bool closed;
        const char* fill;
        bool filled;
    } cases[] = {
        {"closed", true, "#FF0000", true},
        {"open", false, "#FF0000", false},
        {"fill none", true, "none", false},
        {"fill transparent", true, "transparent", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Node vector{.type = NodeType::Vector,
                          .x = 40,
                          .y = 40,
                          .width = 60,
                          .height = 60,
                          .fill = c.fill,
                          .stroke = "#FFFFFF",
                          .strokeWidth = 2,
                          .pathPoints = square,
                          .closed = c.closed};
        const QImage image = renderNodes({vector});
        expectPixel(image, 70, 70, c.filled ? kRed : kBackground);
        expectPixel(image, 70, 40, kWhite, 10); // the stroke along the top edge
    }
}

TEST(RenderScene, SelfCrossingVectorIsFilledWhereItIsHit) {
    // A pentagram drawn in one stroke: its centre pentagon is wound twice.
    std::vector<VectorPoint> pentagram;
    for (int k = 0; k < 5; ++k) {
        const double a = (-90 + k * 144) * std::numbers::pi / 180;
        pentagram.push_back({50 + 50 * std::cos(a), 50 + 50 * std::sin(a)});
    }
    for (const bool shadowed : {false, true}) {
        SCOPED_TRACE(shadowed ? "with a shadow" : "plain");
        Node star = closedVector({50, 25, 100, 100}, pentagram, "#FF0000");
        if (shadowed)
            star.effects = shadow(90, 0, 0, "#FFFFFF");
        const QImage image = renderNodes({star});
        const Point centre{100, 75};
        ASSERT_TRUE(hitTestNode(star, centre));
        expectPixel(image, static_cast<int>(centre.x), static_cast<int>(centre.y), kRed);
        if (shadowed) // the shadow has no hole either, 90 pixels to the right
            expectPixel(image, 190, 75, kWhite);
    }
}

TEST(RenderScene, ShadowOffsetAndBlurAreSurfacePixelsWhateverTheZoom) {
    const struct {
        double zoom;
        int shadowX, clearX; // columns on row 60 (world y 60 / zoom)
    } cases[] = {
        {1, 65, 75},   // rectangle ends at 60, shadow at 70
        {2, 125, 135}, // rectangle ends at 120, shadow still 10 pixels further
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        Node node = rectangle({20, 20, 40, 40}, "#FFFFFF");
        node.effects = shadow(10, 0, 0);
        const QImage image = renderNodes({node}, [&](RenderInputs& in) {
            in.camera = {0, 0, c.zoom};
        });
        const int row = static_cast<int>(40 * c.zoom);
        expectPixel(image, c.shadowX, row, kRed);
        expectPixel(image, c.clearX, row, kBackground);
    }
}

TEST(RenderScene, ChromeDrawsOverTheNodes) {
    const std::vector<SnapGuide> guides{{SnapAxis::X, 50, 0, 100}};
    const QImage image =
        renderNodes({rectangle({0, 0, 200, 150}, "#000000")}, [&](RenderInputs& in) {
            in.baseScale = 2;
            in.camera = {0, 0, 2};
            in.snapGuides = guides;
            in.marquee = Bounds{60, 40, -20, -20}; // dragged up and to the left
            in.draft = DraftShape{ShapeKind::Ellipse, 10, 40, 20, 20};
            in.pen = PenPreview{{{70, 10}, {90, 10}}, {90, 30}};
        });
    const QColor guide(0xFF, 0x2D, 0x55);
    // One surface pixel wide at any zoom: world x 50 lands on the line between columns 199
    // and 200, each half covered; dashes 4 on 4 world units are 16 surface pixels each.
    expectPixel(image, 200, 4, QColor(128, 23, 43), 4);
    expectPixel(image, 199, 4, QColor(128, 23, 43), 4);
    expectPixel(image, 198, 4, Qt::black, 0);
    expectPixel(image, 200, 20, Qt::black, 0); // in a gap
    // Marquee: a faint blue fill over the turned-around box (40..60 by 20..40).
    expectPixel(image, 180, 120, QColor(1, 12, 20), 2);
    // Draft: the ellipse's faint fill at its centre (20, 50).
    expectPixel(image, 80, 200, QColor(2, 18, 31), 2);
    // Pen preview: dots of radius 4 on its points.
    expectPixel(image, 280, 40, kSelectionBlue, 2);
}

} // namespace
} // namespace quorvia
