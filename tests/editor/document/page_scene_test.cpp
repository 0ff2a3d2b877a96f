// SPDX-License-Identifier: MIT
#include "editor/document/page_scene_cache.h"
#include "editor/document/paint_order.h"
#include "editor/geometry/picking.h"
#include "tests/support/node_rows.h"
#include "tests/support/test_document_store.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quorvia {
namespace {
using test::idsOf;

using test::makeLine;
using test::makeNode;

void put(Document& document, Node node) {
    std::string id = node.id;
    document.nodes.insertOrAssign(std::move(id), std::make_shared<const Node>(std::move(node)));
}

// A page with something of every kind the two lists treat differently: a frame holding a styled
// rectangle, a styled text and a line anchored to the rectangle; a rectangle holding a line and
// a rectangle of its own (listed for clicks, never drawn); an instance; a hidden group; and a
// second page.
Document mixedPage() {
    Document document;
    put(document, makeNode("page-1", NodeType::Page, std::nullopt));
    put(document, makeNode("frame", NodeType::Frame, "page-1", {0, 0, 400, 300}, 0));
    Node box = makeNode("box", NodeType::Rectangle, "frame", {10, 10, 100, 50}, 0);
    box.fill = "#000000";
    box.colorStyleId = "brand";
    put(document, box);
    Node label = makeNode("label", NodeType::Text, "frame", {10, 100, 80, 20}, 1);
    label.text = "Hello";
    label.fontSize = 12;
    label.textStyleId = "heading";
    put(document, label);
    Node link = makeLine("link", "frame", {300, 25}, {40, 25}, 2);
    link.endAnchor = "box"; // stored inside the box, drawn on its outline
    put(document, link);
    put(document, makeNode("shape", NodeType::Rectangle, "page-1", {500, 0, 50, 50}, 1));
    Node tucked = makeLine("tucked", "shape", {300, 25}, {40, 25}, 0);
    tucked.endAnchor = "box";
    put(document, tucked);
    put(document, makeNode("inner", NodeType::Rectangle, "shape", {505, 5, 10, 10}, 1));
    Node instance = makeNode("inst", NodeType::Instance, "page-1", {600, 200, 100, 60}, 2);
    instance.componentId = "card";
    put(document, instance);
    Node hidden = makeNode("hidden", NodeType::Group, "page-1", {0, 0, 10, 10}, 3);
    hidden.visible = false;
    put(document, hidden);
    put(document, makeNode("under", NodeType::Rectangle, "hidden", {0, 0, 10, 10}, 0));
    put(document, makeNode("page-2", NodeType::Page, std::nullopt, {}, 1));
    put(document, makeNode("elsewhere", NodeType::Rectangle, "page-2", {0, 0, 10, 10}, 0));

    document.colorStyles.insertOrAssign("brand", ColorStyle{"brand", "Brand", "#0D99FF"});
    TextStyle heading;
    heading.id = "heading";
    heading.fontSize = 32;
    document.textStyles.insertOrAssign("heading", heading);
    document.components.insertOrAssign(
        "card", test::makeComponent(
                    "card", makeNode("card-root", NodeType::Frame, std::nullopt, {0, 0, 100, 60}),
                    {makeLine("card-line", "card-root", {10, 10}, {90, 50})}));
    document.activePageId = "page-1";
    return document;
}

TEST(PageScene, ItsListsAreThePaintOrderAndTheClickListOfThePage) {
    const Document document = mixedPage();
    const PageScene scene = buildPageScene(document, "page-1");

    const auto painted = paintOrder(document, "page-1");
    ASSERT_EQ(idsOf(scene.paintOrder), idsOf(painted));
    for (std::size_t i = 0; i < painted.size(); ++i)
        EXPECT_EQ(*scene.paintOrder[i], *painted[i]) << painted[i]->id;
    EXPECT_EQ(idsOf(scene.pickList), idsOf(flattenPageNodes(document.nodes, "page-1")));
    EXPECT_EQ(idsOf(scene.anchorCandidates),
              (std::vector<std::string>{"frame", "box", "shape", "inner", "inst"}));

    // Nodes other than lines are picked as stored: the text keeps its own size.
    for (const NodePtr& node : scene.pickList) {
        if (node->type == NodeType::Line)
            continue;
        EXPECT_EQ(*node, *document.nodes.at(node->id)) << node->id;
    }
    // An id that is not a page falls back to the first page, as both lists do.
    EXPECT_EQ(idsOf(buildPageScene(document, "frame").pickList), idsOf(scene.pickList));
    const Document pageless;
    EXPECT_TRUE(buildPageScene(pageless, "page-1").pickList.empty());
}

TEST(PageScene, ALineIsResolvedOnceWhereverTheSceneHoldsIt) {
    const Document document = mixedPage();
    const PageScene scene = buildPageScene(document, "page-1");
    const auto at = [](const std::vector<NodePtr>& list, std::string_view id) {
        for (const NodePtr& node : list)
            if (node->id == id)
                return node;
        return NodePtr();
    };

    // The ray from the box's centre (60, 35) towards the start leaves through its right edge.
    const NodePtr drawn = at(scene.paintOrder, "link");
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->x2, 110);
    EXPECT_EQ(at(scene.pickList, "link"), drawn);
    EXPECT_EQ(scene.forSelection("link"), drawn);

    // A line listed for clicks but not drawn is resolved for the click list alone.
    EXPECT_FALSE(at(scene.paintOrder, "tucked"));
    EXPECT_EQ(at(scene.pickList, "tucked")->x2, 110);
    EXPECT_EQ(scene.forSelection("tucked"), document.nodes.at("tucked"));
}

TEST(PageScene, EveryPaintEntryKnowsThePageNodeItIsDrawnFor) {
    const PageScene scene = buildPageScene(mixedPage(), "page-1");
    std::vector<std::string> sources;
    for (std::size_t i = 0; i < scene.paintOrder.size(); ++i)
        sources.push_back(scene.drawnFor(i).id);
    // The instance's contents keep their component ids and are drawn for the instance.
    EXPECT_EQ(idsOf(scene.paintOrder),
              (std::vector<std::string>{"frame", "box", "label", "link", "shape", "card-root",
                                        "card-line"}));
    EXPECT_EQ(sources,
              (std::vector<std::string>{"frame", "box", "label", "link", "shape", "inst", "inst"}));
}

TEST(PageScene, TheSelectionFindsLinesAsDrawnAndEveryOtherNodeAsStored) {
    const Document document = mixedPage();
    const PageScene scene = buildPageScene(document, "page-1");
    for (const char* id : {"box", "label", "hidden", "under", "elsewhere", "page-2"})
        EXPECT_EQ(scene.forSelection(id), document.nodes.at(id)) << id;
    // A component's line drawn for an instance is not the page's own.
    EXPECT_EQ(scene.forSelection("card-line"), nullptr);
    EXPECT_EQ(scene.forSelection("nope"), nullptr);
}

// A store whose tests may change any part of the state in one action.
struct EditableStore : test::TestDocumentStore {
    void edit(const std::function<void(DocumentState&)>& change) { apply(change); }
};

TEST(PageSceneCache, RebuildsOnlyWhenWhatThePageIsDrawnFromChanges) {
    struct Case {
        const char* name;
        std::function<void(EditableStore&)> change;
        bool rebuilds;
    };
    const std::vector<Case> cases{
        {"camera",
         [](EditableStore& s) {
             s.setCamera({10, 20, 2});
         },
         false},
        {"selection", [](EditableStore& s) { s.setSelectedIds({"frame"}); }, false},
        {"draft",
         [](EditableStore& s) {
             s.setDraft(DraftShape{ShapeKind::Rectangle, 0, 0, 5, 5, std::nullopt, std::nullopt});
         },
         false},
        {"history", [](EditableStore& s) { s.recordHistory(); }, false},
        {"a node", [](EditableStore& s) { s.put(makeNode("new", NodeType::Rectangle, "page-1")); },
         true},
        {"a colour style",
         [](EditableStore& s) {
             s.edit([](DocumentState& state) {
                 state.document.colorStyles.insertOrAssign("brand", {"brand", "Brand", "#FF0000"});
             });
         },
         true},
        {"a text style",
         [](EditableStore& s) {
             s.edit([](DocumentState& state) {
                 TextStyle plain;
                 plain.id = "heading";
                 state.document.textStyles.insertOrAssign("heading", plain);
             });
         },
         true},
        {"a component",
         [](EditableStore& s) {
             s.edit([](DocumentState& state) { state.document.components.erase("card"); });
         },
         true},
        {"the active page", [](EditableStore& s) { s.setActivePage("page-2"); }, true},
    };
    for (const Case& c : cases) {
        EditableStore store;
        const Document document = mixedPage();
        store.loadDocument(
            document.nodes, Camera{},
            Assets{document.colorStyles, document.textStyles, document.components, {}});
        PageSceneCache cache(store);
        const auto before = cache.current();
        EXPECT_EQ(cache.current(), before) << c.name;
        c.change(store);
        const auto after = cache.current();
        EXPECT_EQ(after != before, c.rebuilds) << c.name;
        EXPECT_EQ(idsOf(after->pickList),
                  idsOf(flattenPageNodes(store.state().document.nodes,
                                         store.state().document.activePageId)))
            << c.name;
    }
}

} // namespace
} // namespace quorvia
