// SPDX-License-Identifier: MIT
// One walk of a component's tree serves every instance of it on the page: each instance still
// draws at its own place with its own overrides.
#include "editor/document/components.h"
#include "editor/document/paint_order.h"
#include "editor/model/model.h"
#include "tests/support/test_document_store.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quorvia {
namespace {

using test::makeComponent;
using test::makeNode;

using test::makeInstance;
using test::putNode;

// A card (a frame with a rectangle and a hidden rectangle) and a badge (an ellipse), two
// instances of the card and one of the badge between them.
Document cardsPage() {
    Document document;
    putNode(document.nodes, makeNode("page", NodeType::Page, std::nullopt));
    Node card = makeNode("card", NodeType::Frame, std::nullopt, {0, 0, 40, 30});
    card.fill = "#FFFFFF";
    Node hidden = makeNode("hidden", NodeType::Rectangle, "card", {5, 5, 5, 5}, 1);
    hidden.visible = false;
    document.components.insertOrAssign(
        "card",
        makeComponent("card", card,
                      {makeNode("label", NodeType::Rectangle, "card", {10, 10, 20, 5}), hidden}));
    document.components.insertOrAssign(
        "badge",
        makeComponent("badge", makeNode("dot", NodeType::Ellipse, std::nullopt, {100, 100, 8, 8})));

    Node first = makeInstance("first", "card", {200, 0}, 0);
    NodePatch red;
    red.fill.set("#FF0000");
    first.overrides = Overrides{{"label", red}};
    putNode(document.nodes, first);
    putNode(document.nodes, makeInstance("badge-1", "badge", {50, 50}, 1));
    putNode(document.nodes, makeInstance("second", "card", {0, 300}, 2));
    return document;
}

TEST(ComponentExpansion, EachInstanceOfASharedWalkDrawsAtItsPlaceWithItsOverrides) {
    const Document document = cardsPage();
    const auto drawn = paintOrder(document, "page");

    struct Expected {
        std::string id;
        double x, y;
        std::optional<std::string> fill;
    };
    const std::vector<Expected> expected = {
        {"card", 200, 0, "#FFFFFF"},      {"label", 210, 10, "#FF0000"},
        {"dot", 50, 50, std::nullopt},    {"card", 0, 300, "#FFFFFF"},
        {"label", 10, 310, std::nullopt},
    };
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i]->id, expected[i].id);
        EXPECT_EQ(drawn[i]->x, expected[i].x);
        EXPECT_EQ(drawn[i]->y, expected[i].y);
        EXPECT_EQ(drawn[i]->fill, expected[i].fill);
    }
    // Each instance's root is parented where that instance is.
    EXPECT_EQ(drawn[0]->parentId, "page");
    EXPECT_EQ(drawn[1]->parentId, "card");
}

TEST(ComponentExpansion, OneExpansionGivesWhatExpandingEachInstanceAloneGives) {
    const Document document = cardsPage();
    const Component& card = *document.components.find("card");
    const ComponentExpansion shared(card);
    for (const char* id : {"first", "second"}) {
        SCOPED_TRACE(id);
        const Node& instance = *document.nodes.at(id);
        const auto once = shared.expand(instance, document.colorStyles, document.textStyles);
        const auto alone =
            expandInstance(card, instance, document.colorStyles, document.textStyles);
        ASSERT_EQ(once.size(), alone.size());
        for (std::size_t i = 0; i < once.size(); ++i)
            EXPECT_EQ(*once[i], *alone[i]);
    }

    // A hidden root draws nothing, for every instance.
    Component hiddenRoot = card;
    Node root = *card.nodes.at("card");
    root.visible = false;
    hiddenRoot.nodes.insertOrAssign("card", std::make_shared<const Node>(root));
    EXPECT_TRUE(ComponentExpansion(hiddenRoot)
                    .expand(*document.nodes.at("first"), document.colorStyles, document.textStyles)
                    .empty());
}

} // namespace
} // namespace quorvia
