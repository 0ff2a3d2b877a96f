// SPDX-License-Identifier: MIT
#include "editor/render/paint_style.h"

#include <QLinearGradient>
#include <cstdlib>
#include <gtest/gtest.h>

namespace quorvia {
namespace {

// Each channel may differ by one, because fractions and percentages are rounded when converted: an
// alpha of 0.25 is 63.75 of 255 and is read as 64.
TEST(ParseColour, ReadsTheFormsDocumentsCarry) {
    const struct {
        const char* text;
        QColor expected;
    } cases[] = {
        {"#0D99FF", QColor(0x0D, 0x99, 0xFF)},
        {"#0d99ff", QColor(0x0D, 0x99, 0xFF)},
        {"#F0A", QColor(0xFF, 0x00, 0xAA)},
        {"#F0A8", QColor(0xFF, 0x00, 0xAA, 0x88)},
        {"#11223380", QColor(0x11, 0x22, 0x33, 0x80)}, // alpha last, as CSS has it
        {"  #000000  ", QColor(0, 0, 0)},
        {"rgb(255, 0, 128)", QColor(255, 0, 128)},
        {"rgba(0,0,0,0.25)", QColor(0, 0, 0, 64)},
        {"RGBA(0, 0, 0, 25%)", QColor(0, 0, 0, 64)},
        {"rgb(10 20 30 / 50%)", QColor(10, 20, 30, 128)},
        {"rgb(100%, 0%, 50%)", QColor(255, 0, 128)},
        {"rgb(300, -5, 0, 2)", QColor(255, 0, 0)}, // out of range values are clamped
        {"hsl(120, 100%, 50%)", QColor(0, 255, 0)},
        {"hsla(0deg 100% 50% / 0.5)", QColor(255, 0, 0, 128)},
        {"red", QColor(255, 0, 0)},
        {"CornflowerBlue", QColor(100, 149, 237)},
        {"transparent", QColor(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // parseColour returns an optional, empty when the text is not a colour.
        const auto colour = parseColour(c.text);
        ASSERT_TRUE(colour.has_value());
        // Comparing rgba() values checks alpha as well as the colour channels.
        const QRgb got = colour->rgba(), want = c.expected.rgba();
        EXPECT_LE(std::abs(qRed(got) - qRed(want)), 1);
        EXPECT_LE(std::abs(qGreen(got) - qGreen(want)), 1);
        EXPECT_LE(std::abs(qBlue(got) - qBlue(want)), 1);
        EXPECT_LE(std::abs(qAlpha(got) - qAlpha(want)), 1);
    }
}

// The refused texts cover malformed syntax, too few or too many arguments, empty arguments, units
// where plain numbers are needed, unknown names, other functions and trailing text.
TEST(ParseColour, RefusesAnythingElse) {
    for (const char* text : {"",
                             "   ",
                             "#",
                             "#12",
                             "#12345",
                             "#1234567",
                             "#GG0000",
                             "none",
                             "blurple",
                             "rgb(1,2)",
                             "rgb(1,2,3,4,5)",
                             "rgb(1,2,3",
                             "rgb 1,2,3)",
                             "rgb(1,,2,3)",
                             "rgb(1,2,3,)",
                             "rgb(a,b,c)",
                             "rgb(1px,2,3)",
                             "rgb(1 2 3 / )",
                             "hsl(120, 100, 50)",
                             "cmyk(0,0,0,0)",
                             "url(#paint)",
                             "red blue",
                             "#FF0000 x"}) {
        // The text is quoted in the message so that the empty and all-space cases can be told
        // apart.
        EXPECT_FALSE(parseColour(text).has_value()) << '"' << text << '"';
    }
}

TEST(FillBrush, SolidFillOrTwoStopGradientThroughTheBoxCentre) {
    const Bounds box{0, 0, 200, 100};
    Node node{.type = NodeType::Rectangle, .fill = "#FF0000"};
    auto solid = fillBrush(node, box);
    ASSERT_TRUE(solid.has_value());
    EXPECT_EQ(solid->color(), QColor(255, 0, 0));

    // Once a gradient is set, the brush becomes a linear gradient even though fill still holds a
    // solid colour.
    node.fillGradient = FillGradient{"#000000", "#FFFFFF", 0};
    auto gradient = fillBrush(node, box);
    ASSERT_TRUE(gradient.has_value());
    ASSERT_EQ(gradient->style(), Qt::LinearGradientPattern);
    // The style check above is what makes this cast to QLinearGradient match the brush's gradient.
    const auto* linear = static_cast<const QLinearGradient*>(gradient->gradient());
    // Half the larger side each way from the centre (100, 50).
    EXPECT_EQ(linear->start(), QPointF(0, 50));
    // At angle 0 the axis is horizontal, so both ends keep the centre's y of 50 and lie 100 either
    // side of x 100.
    EXPECT_EQ(linear->finalStop(), QPointF(200, 50));

    // Nothing to fill with: no fill, a fill that draws nothing, a gradient over no area or
    // with a stop that does not parse.
    const struct {
        const char* name;
        Node node;
        // Each case pairs a node with the box its brush would cover; the empty box case uses a
        // default FillGradient and a default Bounds.
        Bounds box;
    } none[] = {
        {"no fill", Node{.type = NodeType::Rectangle}, box},
        {"transparent", Node{.type = NodeType::Rectangle, .fill = "transparent"}, box},
        {"bad stop",
         Node{.type = NodeType::Rectangle, .fillGradient = FillGradient{"#000", "nope", 0}}, box},
        {"empty box", Node{.type = NodeType::Rectangle, .fillGradient = FillGradient{}}, {}},
    };
    // None of these gives a brush: the caller gets no value rather than an invisible brush.
    for (const auto& c : none)
        EXPECT_FALSE(fillBrush(c.node, c.box).has_value()) << c.name;
}

// face returns a reference into the cache, so asking again with the same family text, weight and
// size must give the very same object.
TEST(FontCache, BuildsEachFaceOnceAndScalesFractionalSizes) {
    FontCache fonts;
    const TextFace& body = fonts.face("Inter, sans-serif", 700, 16);
    EXPECT_EQ(&body, &fonts.face("Inter, sans-serif", 700, 16));
    EXPECT_EQ(body.font.pixelSize(), 16);
    // Weight 700 is read as QFont::Bold.
    EXPECT_EQ(body.font.weight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(body.scale, 1);
    // The family text is split at commas, and the first family named comes first.
    EXPECT_EQ(body.font.families().front(), "Inter");

    // Quotes around a name are removed and the families kept in order. A fractional size is held
    // as an integer pixel size times a scale, whose product must give back 13.5.
    const TextFace& odd = fonts.face("\"Georgia\", serif", 400, 13.5);
    EXPECT_EQ(odd.font.families(), (QStringList{"Georgia", "serif"}));
    EXPECT_DOUBLE_EQ(odd.font.pixelSize() * odd.scale, 13.5);
}

} // namespace
} // namespace quorvia
