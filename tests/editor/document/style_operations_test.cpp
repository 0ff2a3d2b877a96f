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
    store.select({"rect", "line", "page-1", "gone"});
    store.applyColorStyleToSelected("color-muted");
    EXPECT_EQ(store.steps(), 1u);
    EXPECT_EQ(store.at("rect").colorStyleId, "color-muted");
    EXPECT_EQ(store.at("rect").fill, "#8E8E8E");
    EXPECT_EQ(store.at("line").stroke, "#8E8E8E");
    EXPECT_FALSE(store.at("page-1").colorStyleId);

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
    EXPECT_DOUBLE_EQ(*store.at("text").width, 5 * 32 * 0.56);
    EXPECT_FALSE(store.at("rect").textStyleId);
}

TEST_F(StyleLinking, NothingSuitableSelectedRecordsNothing) {
    store.applyColorStyleToSelected("color-muted");
    store.select({"rect"});
    store.applyTextStyleToSelected("text-heading");
    EXPECT_EQ(store.steps(), 0u);
    EXPECT_FALSE(store.at("rect").textStyleId);
}

} // namespace
} // namespace quorvia
