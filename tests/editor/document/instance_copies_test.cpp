// SPDX-License-Identifier: MIT
// Scenes built again and again for one document take the copies instances drew last time
// wherever nothing they were made from changed, and still draw exactly what a fresh build draws.
#include "editor/document/paint_order.h"
#include "editor/model/model.h"
#include "tests/support/test_document_store.h"

#include <functional>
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

// A card component (a frame holding a label linked to a colour style) and a badge; instances:
// "first" with an override of the label, a badge, and two plain cards.
Document styledCardsPage() {
    Document document;
    document.colorStyles.insertOrAssign("ink", ColorStyle{"ink", "Ink", "#111111"});
    putNode(document.nodes, makeNode("page", NodeType::Page, std::nullopt));
    Node card = makeNode("card", NodeType::Frame, std::nullopt, {0, 0, 40, 30});
    card.fill = "#FFFFFF";
    Node label = makeNode("label", NodeType::Rectangle, "card", {10, 10, 20, 5});
    label.colorStyleId = "ink";
    document.components.insertOrAssign("card", makeComponent("card", card, {label}));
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
    putNode(document.nodes, makeInstance("third", "card", {100, 300}, 3));
    return document;
}

// The component's record `id` with a new fill.
void refill(Document& document, const std::string& component, const std::string& id,
            const std::string& fill) {
    Component changed = *document.components.find(component);
    Node node = *changed.nodes.at(id);
    node.fill = fill;
    changed.nodes.insertOrAssign(id, std::make_shared<const Node>(node));
    document.components.insertOrAssign(component, std::move(changed));
}

void expectSameDrawing(const std::vector<NodePtr>& actual, const std::vector<NodePtr>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(*actual[i], *expected[i]);
    }
}

TEST(InstanceCopies, AnEditOfOneComponentNodeRemakesOnlyItsCopies) {
    Document document = styledCardsPage();
    InstanceCopies copies;
    const PageScene before = buildPageScene(document, "page", &copies);
    refill(document, "card", "card", "#EEEEEE");
    buildPageScene(document, "page", &copies); // the root's record changed: every copy anew
    const PageScene middle = buildPageScene(document, "page", &copies);
    refill(document, "card", "label", "#00FF00");
    const PageScene after = buildPageScene(document, "page", &copies);

    expectSameDrawing(after.paintOrder, buildPageScene(document, "page").paintOrder);
    ASSERT_EQ(after.paintOrder.size(), middle.paintOrder.size());
    for (std::size_t i = 0; i < after.paintOrder.size(); ++i) {
        SCOPED_TRACE(after.paintOrder[i]->id);
        // The label's copies are new; the others are the very records drawn before.
        EXPECT_EQ(after.paintOrder[i] == middle.paintOrder[i], after.paintOrder[i]->id != "label");
    }
}

// Changes after which the named instances' copies are all made anew, and the others' kept.
struct Remake {
    const char* name;
    std::function<void(Document&)> change;
    std::vector<std::string> remade; // instance ids
};

class InstanceCopiesRemake : public ::testing::TestWithParam<Remake> {};

TEST_P(InstanceCopiesRemake, RemakesExactlyTheCopiesTheChangeReaches) {
    Document document = styledCardsPage();
    InstanceCopies copies;
    const PageScene before = buildPageScene(document, "page", &copies);
    GetParam().change(document);
    const PageScene after = buildPageScene(document, "page", &copies);
    expectSameDrawing(after.paintOrder, buildPageScene(document, "page").paintOrder);

    ASSERT_EQ(after.paintOrder.size(), before.paintOrder.size());
    for (std::size_t i = 0; i < after.paintOrder.size(); ++i) {
        const std::string& instance = after.drawnFor(i).id;
        SCOPED_TRACE(instance + " draws " + after.paintOrder[i]->id);
        const bool remade = std::find(GetParam().remade.begin(), GetParam().remade.end(),
                                      instance) != GetParam().remade.end();
        EXPECT_EQ(after.paintOrder[i] != before.paintOrder[i], remade);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, InstanceCopiesRemake,
    ::testing::Values(
        Remake{"InstanceMoved",
               [](Document& d) {
                   Node moved = *d.nodes.at("second");
                   moved.x += 50;
                   putNode(d.nodes, moved);
               },
               {"second"}},
        Remake{"OverrideChanged",
               [](Document& d) {
                   Node changed = *d.nodes.at("first");
                   NodePatch blue;
                   blue.fill.set("#0000FF");
                   changed.overrides = Overrides{{"label", blue}};
                   putNode(d.nodes, changed);
               },
               {"first"}},
        Remake{"StyleChanged",
               [](Document& d) {
                   d.colorStyles.insertOrAssign("ink", ColorStyle{"ink", "Ink", "#222222"});
               },
               {"first", "badge-1", "second", "third"}},
        Remake{"OtherComponentEdited",
               [](Document& d) { refill(d, "badge", "dot", "#123456"); },
               {"badge-1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstanceCopies, ScenesStayWholeWhileManyEditsMoveTheCopiesToAFreshStore) {
    // Enough instances and edits that copies no longer drawn pile up past the point where the
    // drawn ones move.
    Document document = styledCardsPage();
    for (int i = 0; i < 60; ++i)
        putNode(document.nodes,
                makeInstance("extra-" + std::to_string(i), "card", {i * 50.0, 600}, 10.0 + i));
    InstanceCopies copies;
    std::vector<PageScene> kept;
    for (int edit = 0; edit < 160; ++edit) {
        refill(document, "card", "label", edit % 2 ? "#00FF00" : "#0000FF");
        PageScene scene = buildPageScene(document, "page", &copies);
        if (edit % 40 == 0)
            kept.push_back(std::move(scene));
    }
    // Scenes built before the copies moved still read what they drew.
    for (const PageScene& scene : kept)
        for (const NodePtr& node : scene.paintOrder)
            EXPECT_FALSE(node->id.empty());
    EXPECT_EQ(kept.front().paintOrder[4]->fill, "#111111");
    expectSameDrawing(buildPageScene(document, "page", &copies).paintOrder,
                      buildPageScene(document, "page").paintOrder);
}

TEST(InstanceCopies, RunsNameTheInstancesThatRepeatAnEarlierOneMoved) {
    Document document = styledCardsPage();
    // A component holding a picture never repeats: the picture may still be decoding.
    Node frame = makeNode("photo-frame", NodeType::Frame, std::nullopt, {0, 0, 10, 10});
    Node photo = makeNode("photo", NodeType::Image, "photo-frame", {0, 0, 10, 10});
    photo.src = "data:image/png;base64,AAAA";
    document.components.insertOrAssign("photo", makeComponent("photo", frame, {photo}));
    putNode(document.nodes, makeInstance("photo-1", "photo", {500, 500}, 5));

    const PageScene scene = buildPageScene(document, "page");
    // Paint order: first (2 copies, overridden), badge-1 (1), second (2), third (2), photo-1.
    struct Expected {
        std::uint32_t first, count, model;
        double dx, dy;
    };
    const std::vector<Expected> expected = {
        {2, 1, 0, 0, 0},   // badge-1, its own model
        {3, 2, 1, 0, 0},   // second, the first plain card
        {5, 2, 1, 100, 0}, // third, the second moved
    };
    ASSERT_EQ(scene.instanceRuns.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        const InstanceRun& run = scene.instanceRuns[k];
        EXPECT_EQ(run.first, expected[k].first);
        EXPECT_EQ(run.count, expected[k].count);
        EXPECT_EQ(run.model, expected[k].model);
        EXPECT_EQ(run.dx, expected[k].dx);
        EXPECT_EQ(run.dy, expected[k].dy);
    }
}

} // namespace
} // namespace quorvia
