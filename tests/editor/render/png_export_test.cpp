// SPDX-License-Identifier: MIT
#include "editor/geometry/svg_export.h"
#include "editor/render/export_file.h"
#include "editor/render/image_cache.h"
#include "editor/render/png_export.h"
#include "image_test_support.h"
#include "render_test_support.h"

#include <QImage>
#include <gtest/gtest.h>

namespace quorvia {
namespace {

using testing::inked;
using testing::kBackground;
using testing::pointers;

// A red rectangle with the id "r", the node most export tests here use.
Node rectangle(double x, double y, double width, double height, const char* fill = "#FF0000") {
    return {.id = "r",
            .type = NodeType::Rectangle,
            .x = x,
            .y = y,
            .width = width,
            .height = height,
            .fill = fill};
}

// On failure the error is reported and an empty QImage is returned, so the size checks that follow
// fail instead of reading a missing value.
QImage exported(const std::vector<Node>& nodes, int scale = 1, ImageCache* images = nullptr) {
    const auto png = exportPng(pointers(nodes), scale, images);
    EXPECT_TRUE(png) << (png ? "" : png.error());
    return png ? QImage::fromData(*png, "PNG") : QImage();
}

// A tolerance of 8 per channel allows for antialiasing and colour conversion at the edges.
bool near(const QImage& image, int x, int y, const QColor& colour) {
    return testing::channelDistance(image.pixelColor(x, y), colour) <= 8;
}

// The export adds a 40-unit margin on every side and scales everything: a 200 × 100 rectangle at
// scale 2 gives (200 + 80) × 2 = 560 by (100 + 80) × 2 = 360, with its top-left corner at 80.
TEST(PngExport, RectangleSitsInsideTheMarginAtEachScale) {
    struct Case {
        int scale;
        QSize size;
        int corner;
    } cases[] = {{1, {280, 180}, 40}, {2, {560, 360}, 80}, {3, {840, 540}, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const QImage image = exported({rectangle(100, 50, 200, 100)}, c.scale);
        ASSERT_EQ(image.size(), c.size);
        EXPECT_TRUE(near(image, c.corner, c.corner, Qt::red));
        // The pixel diagonally outside the corner shows the export's background.
        EXPECT_TRUE(near(image, c.corner - 1, c.corner - 1, kBackground));
        // At scale 1, far is 40 + 200 = 240: column 239 is the last red one and 240 the first
        // background one.
        const int far = c.corner + 200 * c.scale;
        EXPECT_TRUE(near(image, far - 1, c.corner + 100 * c.scale - 1, Qt::red));
        EXPECT_TRUE(near(image, far, c.corner, kBackground));
        EXPECT_TRUE(near(image, 0, 0, kBackground));
    }
}

// Bytes 24 and 25 of a PNG are the IHDR chunk's bit depth and colour type, after the 8-byte
// signature, the 4-byte chunk length, "IHDR" and the 8 bytes of width and height.
TEST(PngExport, WritesEightBitRgba) {
    const auto png = exportPng(pointers({rectangle(0, 0, 10, 10)}), 1, nullptr);
    ASSERT_TRUE(png);
    ASSERT_GT(png->size(), 26);
    EXPECT_TRUE(png->startsWith(QByteArray("\x89PNG\r\n\x1A\n", 8)));
    EXPECT_EQ(png->mid(12, 4), QByteArray("IHDR"));
    EXPECT_EQ(png->at(24), 8); // bit depth
    EXPECT_EQ(png->at(25), 6); // colour type: RGB with alpha
    // The background is opaque, so even the margin has alpha 255.
    EXPECT_EQ(QImage::fromData(*png, "PNG").pixelColor(0, 0).alpha(), 255);
}

// Sizes round up before the margin is added: 100.2 wide gives 101 + 80 = 181. The line from x 10
// to x 50 is 40 + 80 = 120 wide and only 80 high. The fractional rectangle is 10.25 wide, giving
// 11 + 80 = 91, and 10 high, giving 90.
TEST(PngExport, BoxesRoundUpWithTextsFontSizeTallAndLinesFromTheirEnds) {
    struct Case {
        const char* name;
        Node node;
        QSize size;
    } cases[] = {
        {"text 20 high: 28 of box",
         {.type = NodeType::Text, .width = 100.2, .text = "x", .fontSize = 20, .lineHeight = 1.5},
         {181, 108}},
        {"horizontal line: no height of its own",
         {.type = NodeType::Line, .x = 50, .y = 10, .x2 = 10, .y2 = 10, .stroke = "#FFFFFF"},
         {120, 80}},
        {"fractional rectangle", rectangle(0.5, 0.5, 10.25, 10), {91, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exported({c.node}).size(), c.size);
    }
}

// No nodes, only a page, or a box with a NaN coordinate all fail with kNothingToExport rather than
// giving an empty image.
TEST(PngExport, NothingToExportWithoutABox) {
    for (const std::vector<Node>& nodes :
         {std::vector<Node>{}, std::vector<Node>{{.type = NodeType::Page}},
          std::vector<Node>{rectangle(std::nan(""), 0, 10, 10)}}) {
        const auto png = exportPng(pointers(nodes), 1, nullptr);
        ASSERT_FALSE(png);
        EXPECT_EQ(png.error(), kNothingToExport);
    }
}

TEST(PngExport, RefusesASurfaceTooLargeBeforeAllocatingIt) {
    // 30,080 units a side at 3x would be 8 GB of pixels.
    const auto png = exportPng(pointers({rectangle(0, 0, 30000, 30000)}), 3, nullptr);
    ASSERT_FALSE(png);
    EXPECT_EQ(png.error(), kNoExportCanvas);
    // This one is refused at scale 1 even though it is only 90 pixels wide with the margin, so one
    // overlong side is enough to be refused.
    const auto tall = exportPng(pointers({rectangle(0, 0, 10, 40000)}), 1, nullptr);
    ASSERT_FALSE(tall);
    EXPECT_EQ(tall.error(), kNoExportCanvas);
}

// The frame fills x 40..240 and y 40..140; its title is drawn in the margin rows 20..38 just above
// it.
TEST(PngExport, FrameAloneShowsItsTitleInTheMarginAndGroupsDrawNothing) {
    Node frame{.id = "f",
               .type = NodeType::Frame,
               .name = "Desktop",
               .x = 0,
               .y = 0,
               .width = 200,
               .height = 100,
               .fill = "#FFFFFF"};
    const QImage framed = exported({frame});
    ASSERT_EQ(framed.size(), QSize(280, 180));
    EXPECT_TRUE(near(framed, 140, 90, Qt::white));
    EXPECT_GT(testing::inkedCount(framed, QRect(40, 20, 200, 19)), 20) << "title";

    // A group still gives the box its size, 50 + 80 by 30 + 80, but not a single pixel is inked.
    const QImage grouped =
        exported({{.id = "g", .type = NodeType::Group, .x = 0, .y = 0, .width = 50, .height = 30}});
    ASSERT_EQ(grouped.size(), QSize(130, 110));
    EXPECT_EQ(testing::inkedCount(grouped, grouped.rect()), 0);
}

// The export draws every node it is given, whatever that node's visible flag says.
TEST(PngExport, HiddenNodesInTheListAreDrawn) {
    Node hidden = rectangle(0, 0, 20, 20);
    hidden.visible = false;
    const QImage image = exported({hidden});
    EXPECT_TRUE(near(image, 50, 50, Qt::red));
}

// The rectangle covers pixels 40..140. Rows 42 and 137 lie near its top and bottom, and columns 42
// and 137 of the middle row must match, because a vertical gradient does not change across a row.
TEST(PngExport, GradientAngleNinetyRunsTopToBottom) {
    Node rect = rectangle(0, 0, 100, 100);
    rect.fillGradient = FillGradient{"#000000", "#FFFFFF", 90};
    const QImage image = exported({rect});
    const QColor top = image.pixelColor(90, 42);
    const QColor bottom = image.pixelColor(90, 137);
    EXPECT_LT(top.red(), 30);
    EXPECT_GT(bottom.red(), 225);
    EXPECT_LE(testing::channelDistance(image.pixelColor(42, 90), image.pixelColor(137, 90)), 8);
}

// An 8 × 8 blue picture is encoded as PNG and carried in a base64 data URL, so the node's picture
// has to be decoded before the export can draw it.
TEST(PngExport, WaitsForPicturesToDecode) {
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(QColor(0, 0, 255));
    Node image{.id = "i",
               .type = NodeType::Image,
               .x = 0,
               .y = 0,
               .width = 100,
               .height = 100,
               .src = testing::base64Url("image/png", testing::encoded(picture, "png"))};
    ImageCache cache;
    // Passing a cache lets the export wait for the decode; pixel (90, 90) lies inside the 100 ×
    // 100 picture drawn from 40 to 140.
    const QImage drawn = exported({image}, 1, &cache);
    EXPECT_TRUE(near(drawn, 90, 90, QColor(0, 0, 255)));
}

// The Svg kind gives exportSvg's text as bytes, and Png2x gives the 560 × 360 image seen in the
// scale test. pngExportKind has a kind for scale 2 but none for scale 4.
TEST(ExportFile, KindsPickTheirFormatAndName) {
    const auto nodes = pointers({rectangle(100, 50, 200, 100)});
    const auto svg = exportBytes(ExportKind::Svg, nodes, nullptr);
    ASSERT_TRUE(svg);
    EXPECT_EQ(svg->toStdString(), *exportSvg(nodes));
    const auto png = exportBytes(ExportKind::Png2x, nodes, nullptr);
    ASSERT_TRUE(png);
    EXPECT_EQ(QImage::fromData(*png, "PNG").size(), QSize(560, 360));
    EXPECT_EQ(exportFormat(ExportKind::Png3x).fileName, "quorvia-export@3x.png");
    EXPECT_EQ(exportFormat(ExportKind::Svg).fileName, "quorvia-export.svg");
    EXPECT_EQ(pngExportKind(2), ExportKind::Png2x);
    EXPECT_EQ(pngExportKind(4), std::nullopt);
}

} // namespace
} // namespace quorvia
