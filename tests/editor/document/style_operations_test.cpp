// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "tests/support/test_document_store.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvia {
namespace {

// A rectangle, a line and a text on the default page; the default styles are in place
// ("color-muted" is #8E8E8E, "text-heading" is 32 px bold).
struct StyleLinking : testing::Test {
    // Three nodes on page-1 with known paint: the rectangle has only a fill, the line only a
    // stroke and the text a 16 px size, so each test can tell where a style landed and what undo
    // restores. These puts record no undo step, since the tests below count steps from zero.
    StyleLinking() {
        Node rectangle = test::makeNode("rect", NodeType::Rectangle, "page-1", {0, 0, 40, 30});
        rectangle.fill = "#0D99FF";
        store.put(rectangle);
        Node line = test::makeLine("line", "page-1", {0, 0}, {50, 0});
        line.stroke = "#000000";
        store.put(line);
        Node text = test::makeNode("text", NodeType::Text, "page-1", {0, 0, 10, 20});
        text.text = "Hello";
        text.fontSize = 16;
        text.fill = "#000000";
        store.put(text);
    }
    test::TestDocumentStore store;
};

TEST_F(StyleLinking, AColourStyleLinksEverySelectedNodeInOneStep) {
    // The page and the unknown id "gone" are in the selection to show that they are skipped
    // without spoiling the step for the two shapes.
    store.select({"rect", "line", "page-1", "gone"});
    store.applyColorStyleToSelected("color-muted");
    EXPECT_EQ(store.steps(), 1u);
    EXPECT_EQ(store.at("rect").colorStyleId, "color-muted");
    // The rectangle has a fill, so the colour goes there, while the line has only a stroke, so the
    // colour goes into the stroke.
    EXPECT_EQ(store.at("rect").fill, "#8E8E8E");
    EXPECT_EQ(store.at("line").stroke, "#8E8E8E");
    EXPECT_FALSE(store.at("page-1").colorStyleId);

    // Both nodes changed in the single step, so one undo restores the rectangle's fill and unlinks
    // the line.
    store.undo();
    EXPECT_EQ(store.at("rect").fill, "#0D99FF");
    EXPECT_FALSE(store.at("line").colorStyleId);
}

TEST_F(StyleLinking, ATextStyleLinksOnlyTheSelectedTexts) {
    store.select({"rect", "text"});
    store.applyTextStyleToSelected("text-heading");
    EXPECT_EQ(store.steps(), 1u);
    EXPECT_EQ(store.at("text").textStyleId, "text-heading");
    EXPECT_EQ(store.at("text").fontSize, 32);
    // The width is refitted at the new size: 5 characters of "Hello" × 32 × 0.56 = 89.6.
    EXPECT_DOUBLE_EQ(*store.at("text").width, 5 * 32 * 0.56);
    EXPECT_FALSE(store.at("rect").textStyleId);
}

// An empty selection and a selection with no text both leave the history untouched.
TEST_F(StyleLinking, NothingSuitableSelectedRecordsNothing) {
    store.applyColorStyleToSelected("color-muted");
    store.select({"rect"});
    store.applyTextStyleToSelected("text-heading");
    EXPECT_EQ(store.steps(), 0u);
    EXPECT_FALSE(store.at("rect").textStyleId);
}

TEST_F(StyleLinking, ColourStylesAreAddedChangedAcrossPagesAndDeletedKeepingTheirColour) {
    Node away = test::makeNode("away", NodeType::Ellipse, "page-2", {0, 0, 10, 10});
    away.fill = "#000000";
    store.put(test::makeNode("page-2", NodeType::Page, std::nullopt));
    store.put(away);
    const std::string id = store.createColorStyle("Color 5", "#0D99FF");
    // rfind from position 0 only looks at the start, so a result of 0 means the id begins with
    // "color-".
    EXPECT_EQ(id.rfind("color-", 0), 0u);
    EXPECT_EQ(store.state().document.colorStyles.at(id).name, "Color 5");
    store.select({"rect", "line", "away"});
    // "away" sits on page-2, which shows that linking and the later update reach nodes on other
    // pages.
    store.applyColorStyleToSelected(id);

    ColorStylePatch red;
    red.color = "#FF0000";
    store.updateColorStyle(id, red);
    EXPECT_EQ(store.at("rect").fill, "#FF0000");
    EXPECT_EQ(store.at("line").stroke, "#FF0000");
    EXPECT_EQ(store.at("away").fill, "#FF0000");
    EXPECT_EQ(store.state().document.colorStyles.at(id).name, "Color 5");

    // Deleting unlinks every node but leaves the colour it last had.
    store.deleteColorStyle(id);
    EXPECT_FALSE(store.state().document.colorStyles.contains(id));
    EXPECT_EQ(store.at("rect").fill, "#FF0000");
    EXPECT_FALSE(store.at("rect").colorStyleId);
    EXPECT_FALSE(store.at("away").colorStyleId);
    // Create, apply, update and delete are one step each.
    EXPECT_EQ(store.steps(), 4u);

    // The first undo brings back the style and its links; the second undoes the update and leaves
    // the colour the style was created with, #0D99FF.
    store.undo();
    EXPECT_EQ(store.at("rect").colorStyleId, id);
    store.undo();
    EXPECT_EQ(store.at("rect").fill, "#0D99FF");
}

TEST_F(StyleLinking, TextStylesStartWithTheDefaultLookAndChangeTheirTexts) {
    // A new text style gets the default look, and four styles afterwards means three were there
    // before.
    const std::string id = store.createTextStyle("Text 4");
    const TextStyle& style = store.state().document.textStyles.at(id);
    EXPECT_EQ(style,
              (TextStyle{id, "Text 4", "Inter, sans-serif", 16, 400, 1.4, "left", "#000000"}));
    EXPECT_EQ(store.state().document.textStyles.size(), 4u);

    store.select({"text"});
    store.applyTextStyleToSelected(id);
    TextStylePatch big;
    big.fontSize = 40;
    store.updateTextStyle(id, big);
    EXPECT_EQ(store.at("text").fontSize, 40);
    // 5 × 40 × 0.56 = 112, so changing the style also refits the linked text's width.
    EXPECT_DOUBLE_EQ(*store.at("text").width, 5 * 40 * 0.56);

    store.deleteTextStyle(id);
    EXPECT_FALSE(store.at("text").textStyleId);
    // Deleting the style unlinks the text but keeps the size the style gave it.
    EXPECT_EQ(store.at("text").fontSize, 40);
}

// Each update or delete of a missing style records a step, even with an empty patch, while no node
// changes.
TEST_F(StyleLinking, ChangingAStyleThatIsNotThereStillRecordsAStep) {
    ColorStylePatch name;
    name.name = "Gone";
    store.updateColorStyle("color-gone", name);
    store.updateTextStyle("textstyle-gone", {});
    store.deleteColorStyle("color-gone");
    EXPECT_EQ(store.steps(), 3u);
    EXPECT_EQ(store.at("rect").fill, "#0D99FF");
}

} // namespace
} // namespace quorvia
