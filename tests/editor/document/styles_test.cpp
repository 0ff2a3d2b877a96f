// SPDX-License-Identifier: MIT
#include "editor/document/paint_order.h"
#include "editor/document/styles.h"
#include "editor/model/document.h"
#include "editor/model/model.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quorvia {
namespace {

// Builds a 40 × 20 node on page-1 with no fill or stroke, so each test sets only the paint it
// checks.
Node shape(NodeType type, std::string id) {
    Node node;
    node.id = std::move(id);
    node.type = type;
    node.parentId = "page-1";
    node.width = 40;
    node.height = 20;
    return node;
}

// A colour style given as id, name and colour.
const ColorStyle kText{"color-text", "Text", "#1E1E1E"};

TEST(Styles, AColourStyleGoesIntoTheFillElseTheStrokeElseNowhere) {
    Node rectangle = shape(NodeType::Rectangle, "r");
    rectangle.fill = "#0D99FF";
    rectangle.stroke = "#FFFFFF";
    Node line = shape(NodeType::Line, "l");
    line.stroke = "#000000";
    const Node group = shape(NodeType::Group, "g");

    // The rectangle has both paints: the colour goes into the fill and the stroke stays as it was.
    const Node styledRectangle = applyColorStyle(rectangle, kText);
    EXPECT_EQ(styledRectangle.fill, "#1E1E1E");
    EXPECT_EQ(styledRectangle.stroke, "#FFFFFF");
    const Node styledLine = applyColorStyle(line, kText);
    EXPECT_EQ(styledLine.stroke, "#1E1E1E");
    // The line had no fill, and the style does not create one.
    EXPECT_FALSE(styledLine.fill);
    // The group has neither paint, so the node comes back equal to the input.
    EXPECT_EQ(applyColorStyle(group, kText), group);
}

TEST(Styles, ATextStyleSetsItsSixFieldsAndTheWidthAtItsSize) {
    const Assets assets = defaultAssets();
    Node text = shape(NodeType::Text, "t");
    text.text = "Hello";
    text.fontSize = 12;
    text.fontFamily = "Georgia, serif";
    text.fontWeight = 400;
    text.lineHeight = 2;
    text.textAlign = "right";
    text.fill = "#FF0000";
    // Each of these differs from the heading style, so each check below proves that the style
    // overwrote it.
    text.width = 10;

    const Node styled = applyTextStyle(text, assets.textStyles.at("text-heading"));
    EXPECT_EQ(styled.fontFamily, "Inter, sans-serif");
    EXPECT_EQ(styled.fontSize, 32);
    EXPECT_EQ(styled.fontWeight, 700);
    EXPECT_EQ(styled.lineHeight, 1.2);
    EXPECT_EQ(styled.textAlign, "left");
    EXPECT_EQ(styled.fill, "#000000");
    // The fixed width of 10 is replaced by one fitted to the new size: 5 × 32 × 0.56 = 89.6.
    EXPECT_DOUBLE_EQ(*styled.width, 5 * 32 * 0.56);
    EXPECT_EQ(styled.text, "Hello");
}

TEST(Styles, ApplyStylesFollowsOnlyLinksThatExistAndLetsTheTextStyleFillWin) {
    const Assets assets = defaultAssets();
    Node text = shape(NodeType::Text, "t");
    text.text = "Hi";
    text.fill = "#FF0000";
    text.colorStyleId = "color-primary";
    text.textStyleId = "text-caption";
    // Both links exist, and the caption's fill #666666 replaces the colour from "color-primary",
    // so the text style is applied after the colour style.
    const Node styled = applyStyles(text, assets.colorStyles, assets.textStyles);
    EXPECT_EQ(styled.fill, "#666666");
    EXPECT_EQ(styled.fontSize, 12);

    // Only text nodes take a text style; links to missing styles do nothing.
    Node rectangle = shape(NodeType::Rectangle, "r");
    rectangle.fill = "#ABCDEF";
    rectangle.textStyleId = "text-heading";
    rectangle.colorStyleId = "color-gone";
    // The rectangle ignores its text style link, and its colour link points to a missing style, so
    // nothing changes and the same shared pointer comes back; comparing shared pointers compares
    // addresses.
    const auto shared = std::make_shared<const Node>(rectangle);
    EXPECT_EQ(applyStyles(shared, assets.colorStyles, assets.textStyles), shared);
    EXPECT_EQ(applyStyles(rectangle, assets.colorStyles, assets.textStyles), rectangle);

    // A shared record is copied only when the style changes something.
    rectangle.colorStyleId = "color-primary";
    const auto stale = std::make_shared<const Node>(rectangle);
    // The link now resolves, so a new record carries the style colour while the old one keeps
    // #ABCDEF. Applying the styles again to the result changes nothing and returns the same
    // pointer.
    const NodePtr fresh = applyStyles(stale, assets.colorStyles, assets.textStyles);
    EXPECT_EQ(fresh->fill, "#0D99FF");
    EXPECT_EQ(stale->fill, "#ABCDEF");
    EXPECT_EQ(applyStyles(fresh, assets.colorStyles, assets.textStyles), fresh);
}

TEST(Styles, ThePaintOrderDrawsLinkedNodesInTheirStyle) {
    Document document = defaultDocument();
    Node rectangle = shape(NodeType::Rectangle, "r");
    rectangle.parentId = "frame-1";
    rectangle.fill = "#ABCDEF";
    rectangle.colorStyleId = "color-muted";
    // Inserted straight into the node map, so the stored fill stays #ABCDEF and only the paint
    // order restyles it.
    document.nodes.insertOrAssign("r", std::make_shared<const Node>(rectangle));

    const auto painted = paintOrder(document, "page-1");
    ASSERT_EQ(painted.size(), 2u);
    // The rectangle is the second of the two painted nodes, drawn in the style colour.
    EXPECT_EQ(painted[1]->id, "r");
    EXPECT_EQ(painted[1]->fill, "#8E8E8E");
    // The document keeps what was stored.
    EXPECT_EQ(document.nodes.at("r")->fill, "#ABCDEF");
}

} // namespace
} // namespace quorvia
