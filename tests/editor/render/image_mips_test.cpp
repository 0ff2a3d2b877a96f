// SPDX-License-Identifier: MIT
#include "editor/render/image_cache.h"
#include "editor/render/image_mips.h"
#include "tests/editor/render/render_test_support.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvia {
namespace {

using testing::renderNodes;

// Collecting the sizes in order lets one comparison check a whole chain of halves.
std::vector<QSize> sizesOf(const std::vector<QImage>& images) {
    std::vector<QSize> sizes;
    for (const QImage& image : images)
        sizes.push_back(image.size());
    return sizes;
}

// In these cases a copy is made only while its longer side is at least 256. 2000×1000 gives
// 1000×500 and 500×250 and stops before 250×125. 512×100 keeps 256×50 exactly at that floor, and
// 511×511 gives nothing because 255 is below it.
TEST(HalvedCopies, HalveDownToAboutTheSmallestSide) {
    const struct {
        QSize picture;
        std::vector<QSize> halves;
    } cases[] = {
        {{2000, 1000}, {{1000, 500}, {500, 250}}},
        {{600, 4000}, {{300, 2000}, {150, 1000}, {75, 500}}},
        {{512, 100}, {{256, 50}}}, // the last half exactly at the floor
        {{511, 511}, {}},
        {{5000, 1}, {{2500, 1}, {1250, 1}, {625, 1}, {312, 1}}}, // never thinner than a pixel
    };
    // Odd sides round down (625 halves to 312), and a side of 1 stays 1.
    for (const auto& c : cases) {
        QImage picture(c.picture, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::red);
        EXPECT_EQ(sizesOf(halvedCopies(picture)), c.halves)
            << c.picture.width() << "x" << c.picture.height();
    }
    // A null picture yields no copies.
    EXPECT_TRUE(halvedCopies(QImage()).empty());
}

// A fine pattern of opaque red and clear pixels halves to half-covered red everywhere: the mean
// of its premultiplied pixels, with no dark fringe from the clear ones' colour.
TEST(HalvedCopies, EachPixelIsTheMeanOfFour) {
    // In the checkerboard every 2×2 block holds two opaque red and two clear pixels. Its
    // premultiplied mean has alpha about 128 and red about 128, which unpremultiplies to full red.
    QImage picture(1024, 512, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, (x + y) % 2 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 0));
    const std::vector<QImage> halves = halvedCopies(picture);
    // 1024×512 halves to 512×256 and 256×128; a third half, 128×64, would fall below the floor.
    ASSERT_EQ(halves.size(), 2u);
    for (const QImage& half : halves)
        for (const QPoint at : {QPoint(0, 0), QPoint(1, 0), QPoint(half.width() - 1, 100)}) {
            const QColor colour = half.pixelColor(at);
            EXPECT_NEAR(colour.alpha(), 128, 1);
            EXPECT_GE(colour.red(), 253); // unpremultiplied: full red, half covered
            EXPECT_EQ(colour.green(), 0);
        }
}

// The expected copy is the smallest whose width and height both reach the drawn size. 500.5×10 is
// wider than 500, so it gets 1000×500; 10×251 is taller than 250. 0×0 gets the smallest copy, and
// any size beyond 1000×500 gets the picture itself.
TEST(HalvedCopies, TheSmallestCopyCoveringTheDrawnPixelsIsChosen) {
    QImage picture(2000, 1000, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    const std::vector<QImage> halves = halvedCopies(picture);
    const struct {
        QSizeF pixels;
        QSize chosen;
    } cases[] = {
        {{100, 50}, {500, 250}},    {{0, 0}, {500, 250}},         {{500, 250}, {500, 250}},
        {{500.5, 10}, {1000, 500}}, {{10, 251}, {1000, 500}},     {{1000, 500}, {1000, 500}},
        {{1001, 10}, {2000, 1000}}, {{6000, 3000}, {2000, 1000}}, // enlarged: the picture itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(copyFor(picture, halves, c.pixels).size(), c.chosen)
            << c.pixels.width() << "x" << c.pixels.height();
    // With no copies, the picture itself is always returned.
    EXPECT_EQ(copyFor(picture, {}, {10, 10}).size(), picture.size()); // a small picture
}

// A large picture drawn small comes from a reduced copy and looks as it does drawn from all its
// pixels.
TEST(HalvedCopies, APictureDrawnSmallLooksAsItDoesFromFullSize) {
    // Two overlapping gradients give the picture detail that a wrong copy or poor scaling would
    // visibly change.
    QImage picture(2048, 1024, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&picture);
        QLinearGradient across(0, 0, 2048, 1024);
        across.setColorAt(0, QColor(220, 40, 30));
        across.setColorAt(1, QColor(20, 60, 200));
        painter.fillRect(picture.rect(), across);
        QRadialGradient spot(QPointF(1300, 500), 400);
        spot.setColorAt(0, QColor(250, 240, 80));
        spot.setColorAt(1, Qt::transparent);
        painter.fillRect(picture.rect(), spot);
    }
    // The source text is never decoded: adopt supplies the picture, and revealSoon followed by
    // processEvents makes it Loaded.
    const std::string src = "data:image/png;base64,AAAA";
    ImageCache cache;
    cache.revealSoon(cache.adopt(src, picture));
    QCoreApplication::processEvents();
    // For a drawn size of 160×80, the cache returns the 256×128 copy, the smallest covering it.
    // Asking with no size returns the full picture.
    EXPECT_EQ(cache.image(src, QSizeF(160, 80)).size(), QSize(256, 128));
    EXPECT_EQ(cache.image(src).size(), picture.size());

    const QRectF box(20, 20, 160, 80);
    const QImage drawn = renderNodes({Node{.type = NodeType::Image,
                                           .x = box.x(),
                                           .y = box.y(),
                                           .width = box.width(),
                                           .height = box.height(),
                                           .src = src}},
                                     [&](RenderInputs& in) { in.images = &cache; });
    // The reference is the full-size picture drawn smoothly into the same box.
    QImage reference(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::transparent);
    {
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(box, picture);
    }
    int worst = 0;
    // Only pixels at least one pixel inside the box are compared, which keeps edge antialiasing
    // out of the measure.
    for (int y = 21; y < 99; ++y)
        for (int x = 21; x < 179; ++x)
            worst = std::max(worst, testing::channelDistance(drawn.pixelColor(x, y),
                                                             reference.pixelColor(x, y)));
    EXPECT_LE(worst, 4);
    // A flat fill could also pass the closeness check, so two distant pixels must differ by at
    // least 100.
    EXPECT_GE(testing::channelDistance(drawn.pixelColor(30, 30), drawn.pixelColor(170, 90)), 100)
        << "the picture is drawn, not a flat colour";
}

} // namespace
} // namespace quorvia
