// SPDX-License-Identifier: MIT
#include "editor/document/components.h"
#include "editor/document/document_store.h"
#include "editor/model/model.h"
#include "tests/support/node_rows.h"
#include "tests/support/test_document_store.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quorvia {
namespace {
using test::keys;

// Drives a test document store through making components, placing instances, editing sources and
// instances, resetting overrides, detaching, deleting sources and applying colour styles, then
// checks the store's records and what expandInstance or getDrawableNodes yields. The fixture
// builds one page, and most tests first turn its "card" frame into a component with
// makeCardComponent before placing instances of it. findDrawn and the fixture's expand helper find
// one expanded node by id, so assertions can compare a drawn value with the captured record in the
// component. store.steps() counts undo steps, so most tests check that an operation adds exactly
// one step, or none when it changes nothing.
const Node* findDrawn(const std::vector<NodePtr>& drawn, const std::string& id) {
    for (const NodePtr& node : drawn)
        if (node->id == id)
            return node.get();
    return nullptr;
}

// Builds a patch whose only set field is fill, so updateNode through it changes the colour and
// nothing else.
NodePatch fillPatch(std::string colour) {
    NodePatch patch;
    patch.fill.set(std::move(colour));
    return patch;
}

// A white frame "card" at (100, 100), 200 × 120, on the default page holding a red rectangle and
// a black line; a second frame "holder" and a group "cluster" elsewhere on the page.
struct ComponentOperations : testing::Test {
    // Child coordinates are absolute page positions, not offsets from the card: the detach test
    // moves rect from (110, 110) to (510, 310) by the same (400, 200) as the root.
    ComponentOperations() {
        Node card = test::makeNode("card", NodeType::Frame, "page-1", {100, 100, 200, 120}, 0);
        card.name = "Card";
        card.fill = "#FFFFFF";
        store.put(card);
        Node rect = test::makeNode("rect", NodeType::Rectangle, "card", {110, 110, 50, 40}, 0);
        rect.fill = "#FF0000";
        store.put(rect);
        // The line runs from (120, 150) to (180, 170) and sits after rect with sort order 1; tests
        // that check both ends after a move rely on these two points.
        Node line = test::makeLine("line", "card", {120, 150}, {180, 170}, 1);
        line.stroke = "#000000";
        store.put(line);
        store.put(test::makeNode("holder", NodeType::Frame, "page-1", {600, 0, 300, 300}, 1));
        store.put(test::makeNode("cluster", NodeType::Group, "page-1", {0, 600, 10, 10}, 2));
    }

    // Creation selects the source, so the selection is cleared afterwards; a following
    // createInstance then falls back to "page-1" unless the test selects a frame itself. value()
    // ends the test with an exception if no component was made.
    std::string makeCardComponent() {
        store.select({"card"});
        std::string id = store.createComponentFromSelection().value();
        store.select({});
        return id;
    }
    // at() on the document's component map, so a test asking for an id that was never created
    // fails at once.
    const Component& component(const std::string& id) const {
        return store.state().document.components.at(id);
    }
    // Expands straight from the document state, bypassing the page's paint order; it dereferences
    // componentId and looks the component up with at(), so it is only for instances whose
    // component exists.
    std::vector<NodePtr> expand(const std::string& instanceId) const {
        const Document& document = store.state().document;
        const Node& instance = store.at(instanceId);
        return expandInstance(document.components.at(*instance.componentId), instance,
                              document.colorStyles, document.textStyles);
    }

    test::TestDocumentStore store;
};

// Only the first selected id decides: "rect" first fails even with "card" also selected, the page
// itself fails, and a group or frame first succeeds.
TEST_F(ComponentOperations, OnlyAFrameOrGroupSelectedFirstBecomesAComponent) {
    const struct {
        std::vector<std::string> selection;
        bool created;
    } cases[] = {
        {{}, false},
        {{"rect"}, false},
        {{"rect", "card"}, false}, // selection order decides
        {{"page-1"}, false},
        {{"cluster"}, true},
        {{"card", "rect"}, true},
    };
    // All cases share one store, so steps and component counts are read before each case and
    // checked as deltas, one more of each only when a component was made.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection.empty() ? "nothing" : c.selection.front());
        const std::size_t steps = store.steps();
        const std::size_t components = store.state().document.components.size();
        store.select(c.selection);
        const auto id = store.createComponentFromSelection();
        EXPECT_EQ(id.has_value(), c.created);
        EXPECT_EQ(store.steps(), steps + (c.created ? 1 : 0));
        EXPECT_EQ(store.state().document.components.size(), components + (c.created ? 1 : 0));
    }
}

TEST_F(ComponentOperations, CapturesTheSourceSubtreeMarksTheSourceAndSelectsIt) {
    // "holder" is selected second, so only "card" is captured and the result names, sizes and
    // roots itself after it.
    store.select({"card", "holder"});
    const std::string id = store.createComponentFromSelection().value();
    // rfind with position 0 returns 0 only when the id starts with "component-", a prefix check.
    EXPECT_EQ(id.rfind("component-", 0), 0u);
    const Component& made = component(id);
    EXPECT_EQ(made.name, "Card");
    EXPECT_EQ(made.rootNodeId, "card");
    EXPECT_EQ(made.width, 200);
    EXPECT_EQ(made.height, 120);
    // The captured subtree holds the frame and both children, in this order, and nothing from
    // "holder".
    EXPECT_EQ(keys(made.nodes), (std::vector<std::string>{"card", "rect", "line"}));
    // The capture is the node as it was before it was marked.
    EXPECT_FALSE(made.nodes.at("card")->componentId);
    EXPECT_EQ(store.at("card").componentId, id);
    EXPECT_EQ(store.state().selectedIds, (std::vector<std::string>{"card"}));
    // Capturing the subtree and marking the source with componentId form a single undo step, which
    // the undo below reverses as a whole.
    EXPECT_EQ(store.steps(), 1u);

    store.undo();
    EXPECT_TRUE(store.state().document.components.empty());
    EXPECT_FALSE(store.at("card").componentId);
}

// The second capture repoints the source's componentId to the new component, while the first stays
// byte-for-byte equal to its earlier copy.
TEST_F(ComponentOperations, MakingASourceAComponentAgainKeepsTheOlderComponent) {
    const std::string first = makeCardComponent();
    const Component before = component(first);
    const std::string second = makeCardComponent();
    ASSERT_NE(first, second);
    EXPECT_EQ(store.at("card").componentId, second);
    EXPECT_EQ(component(first), before);
    EXPECT_EQ(component(second).rootNodeId, "card");
}

TEST_F(ComponentOperations, AnInstanceIsNumberedSizedPlacedAndSelected) {
    const std::string id = makeCardComponent();
    // Two instances of some other component count towards the number too.
    Node other = test::makeNode("other-1", NodeType::Instance, "page-1", {0, 0, 5, 5}, 3);
    other.componentId = "component-other";
    store.put(other);
    other.id = "other-2";
    other.sortOrder = 4;
    store.put(other);

    const struct {
        std::vector<std::string> selection;
        std::string parent;
    } cases[] = {
        {{}, "page-1"},
        {{"rect", "holder", "card"}, "holder"}, // the first selected frame
        {{"cluster"}, "page-1"},                // a group is no parent for new nodes
    };
    // Two "other" instances already exist, so the first new instance is the third in the document
    // and is named "Card 3"; each case adds one instance, so the number rises by one per case.
    int number = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parent);
        store.select(c.selection);
        const std::size_t steps = store.steps();
        // The sort order is read under the expected parent before creation; the new instance must
        // take exactly that next value.
        const double order = nextSortOrder(store.state().document.nodes, c.parent);
        const std::string instance = store.createInstance(id, {40, 50}).value();
        const Node& placed = store.at(instance);
        EXPECT_EQ(placed.type, NodeType::Instance);
        EXPECT_EQ(placed.name, "Card " + std::to_string(number++));
        EXPECT_EQ(placed.parentId, c.parent);
        EXPECT_EQ(placed.sortOrder, order);
        EXPECT_EQ(placed.x, 40);
        EXPECT_EQ(placed.y, 50);
        // The size comes from the component's recorded 200 × 120, not from the selection or the
        // position given.
        EXPECT_EQ(placed.width, 200);
        EXPECT_EQ(placed.height, 120);
        EXPECT_EQ(placed.componentId, id);
        // A new instance carries an empty overrides list rather than none.
        EXPECT_TRUE(placed.overrides && placed.overrides->empty());
        EXPECT_EQ(store.state().selectedIds, (std::vector<std::string>{instance}));
        EXPECT_EQ(store.steps(), steps + 1);
    }
}

// A failed createInstance adds no node and no undo step.
TEST_F(ComponentOperations, NoInstanceOfAMissingComponent) {
    const std::size_t nodes = store.count();
    EXPECT_FALSE(store.createInstance("component-gone", {0, 0}));
    EXPECT_EQ(store.count(), nodes);
    EXPECT_EQ(store.steps(), 0u);
}

TEST_F(ComponentOperations, EditingTheSourceReachesEveryInstanceButNotARootOverride) {
    const std::string id = makeCardComponent();
    const std::string plain = store.createInstance(id, {0, 300}).value();
    const std::string tinted = store.createInstance(id, {300, 300}).value();
    // A fill set on the instance becomes an override of the component's root, as the next test
    // shows.
    store.updateNode(tinted, fillPatch("#00FF00"));

    // Editing a node inside the source rewrites the component's captured record, so every instance
    // expands with the new colour.
    store.updateNode("rect", fillPatch("#0000FF"));
    EXPECT_EQ(component(id).nodes.at("rect")->fill, "#0000FF");
    for (const std::string& instance : {plain, tinted}) {
        SCOPED_TRACE(instance);
        const auto drawn = expand(instance);
        ASSERT_NE(findDrawn(drawn, "rect"), nullptr);
        EXPECT_EQ(findDrawn(drawn, "rect")->fill, "#0000FF");
    }
    EXPECT_EQ(findDrawn(expand(plain), "card")->fill, "#FFFFFF");
    EXPECT_EQ(findDrawn(expand(tinted), "card")->fill, "#00FF00");

    // A source edit that changes the root's own fill leaves the override in force.
    store.updateNode("card", fillPatch("#EEEEEE"));
    // The un-overridden instance follows the source's new root fill, while the overridden one
    // keeps #00FF00.
    EXPECT_EQ(findDrawn(expand(plain), "card")->fill, "#EEEEEE");
    EXPECT_EQ(findDrawn(expand(tinted), "card")->fill, "#00FF00");
}

TEST_F(ComponentOperations, AnInstanceFillIsARootOverrideUntilReset) {
    const std::string id = makeCardComponent();
    const std::string instance = store.createInstance(id, {0, 300}).value();
    store.updateNode(instance, fillPatch("#123456"));

    // The override is keyed by the root node id "card", and the component's own record keeps
    // #FFFFFF.
    const Overrides& overrides = *store.at(instance).overrides;
    ASSERT_EQ(overrides.size(), 1u);
    EXPECT_EQ(overrides.front().nodeId, "card");
    EXPECT_EQ(overrides.front().patch.fill.value, "#123456");
    EXPECT_EQ(findDrawn(expand(instance), "card")->fill, "#123456");
    EXPECT_EQ(component(id).nodes.at("card")->fill, "#FFFFFF");

    const std::size_t steps = store.steps();
    // Resetting empties the overrides but leaves the list in place, costs one undo step, and undo
    // brings the override back.
    store.resetInstanceOverrides(instance);
    EXPECT_EQ(store.steps(), steps + 1);
    EXPECT_TRUE(store.at(instance).overrides->empty());
    EXPECT_EQ(findDrawn(expand(instance), "card")->fill, "#FFFFFF");

    store.undo();
    EXPECT_EQ(findDrawn(expand(instance), "card")->fill, "#123456");
}

TEST_F(ComponentOperations, ResizingAnInstanceChangesItsBoxNotWhatItDraws) {
    const std::string id = makeCardComponent();
    const std::string instance = store.createInstance(id, {0, 300}).value();
    const auto before = expand(instance);

    NodePatch resize;
    resize.width.set(400);
    resize.height.set(50);
    // Only the instance's box changes; the expanded nodes keep their own sizes rather than being
    // scaled to 400 × 50.
    store.updateNode(instance, resize);
    EXPECT_EQ(store.at(instance).width, 400);
    EXPECT_EQ(store.at(instance).height, 50);

    // The same nodes at the same places and sizes. (The update refreshed the definition, so the
    // records themselves now carry the source's mark.)
    const auto after = expand(instance);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(after[i]->id);
        EXPECT_EQ(after[i]->id, before[i]->id);
        EXPECT_EQ((Bounds{after[i]->x, after[i]->y, after[i]->width.value_or(0),
                          after[i]->height.value_or(0)}),
                  (Bounds{before[i]->x, before[i]->y, before[i]->width.value_or(0),
                          before[i]->height.value_or(0)}));
        // Line ends are compared separately since Bounds covers only x, y, width and height.
        EXPECT_EQ(after[i]->x2, before[i]->x2);
        EXPECT_EQ(after[i]->y2, before[i]->y2);
    }
}

TEST_F(ComponentOperations, DetachingCopiesTheComponentToTheInstancePlace) {
    // A hidden ellipse in the source is captured and detached along with the rest.
    Node hidden = test::makeNode("hidden", NodeType::Ellipse, "card", {130, 130, 10, 10}, 2);
    hidden.visible = false;
    store.put(hidden);
    const std::string id = makeCardComponent();
    store.put(test::makeNode("resident", NodeType::Rectangle, "holder", {600, 0, 10, 10}, 5));
    store.select({"holder"});
    // Read after "resident" (sort order 5) is put in holder, so the instance lands after it and
    // the detached root must inherit that order.
    const double rootOrder = nextSortOrder(store.state().document.nodes, "holder");
    const std::string instance = store.createInstance(id, {500, 300}).value();
    NodePatch tint = fillPatch("#ABCDEF");
    NodePatch rectTint;
    rectTint.fill.set("#00FF00");
    NodePatch withOverride;
    withOverride.overrides.set(Overrides{{"card", tint}, {"rect", rectTint}});
    store.updateNode(instance, withOverride);
    const Component before = component(id);
    const std::size_t nodes = store.count();
    const std::size_t steps = store.steps();

    store.detachInstance(instance);
    EXPECT_EQ(store.steps(), steps + 1);
    EXPECT_FALSE(store.has(instance));
    // The instance is removed and four copies added: root, rect, line and ellipse.
    EXPECT_EQ(store.count(), nodes - 1 + 4);
    EXPECT_EQ(component(id), before);

    // The copies are the last four nodes, in the component's order.
    std::vector<NodePtr> copies;
    for (const auto& [key, node] : store.state().document.nodes)
        copies.push_back(node);
    // Keeps the last four nodes in the store's iteration order, which the check below expects to
    // be the newly made copies.
    copies.erase(copies.begin(), copies.end() - 4);
    const Node& root = *copies[0];
    const Node& rect = *copies[1];
    const Node& line = *copies[2];
    const Node& ellipse = *copies[3];
    for (const NodePtr& copy : copies) {
        EXPECT_FALSE(before.nodes.contains(copy->id)) << copy->id;
        EXPECT_TRUE(store.has(copy->id));
    }
    // Copies get fresh ids prefixed by their node type, never the component's own ids.
    EXPECT_EQ(root.id.rfind("frame-", 0), 0u);
    EXPECT_EQ(line.id.rfind("line-", 0), 0u);
    EXPECT_EQ(store.state().selectedIds, (std::vector<std::string>{root.id}));

    // Shifted by (400, 200); lines at both ends.
    EXPECT_EQ((Point{root.x, root.y}), (Point{500, 300}));
    EXPECT_EQ((Point{rect.x, rect.y}), (Point{510, 310}));
    // Both line ends move by (400, 200): (120, 150) becomes (520, 350) and (180, 170) becomes
    // (580, 370).
    EXPECT_EQ((Point{line.x, line.y}), (Point{520, 350}));
    EXPECT_EQ((Point{*line.x2, *line.y2}), (Point{580, 370}));
    EXPECT_EQ((Point{ellipse.x, ellipse.y}), (Point{530, 330}));

    EXPECT_EQ(root.parentId, "holder");
    EXPECT_EQ(root.sortOrder, rootOrder);
    for (const Node* child : {&rect, &line, &ellipse})
        EXPECT_EQ(child->parentId, root.id);
    // Children keep the component's sort orders 0, 1 and 2 under the new root, while the root
    // takes the holder slot.
    EXPECT_EQ(rect.sortOrder, 0);
    EXPECT_EQ(line.sortOrder, 1);
    EXPECT_EQ(ellipse.sortOrder, 2);
    EXPECT_FALSE(ellipse.visible);

    // Both overrides are baked into the copies, on the root and on rect alike.
    EXPECT_EQ(root.fill, "#ABCDEF");
    EXPECT_EQ(rect.fill, "#00FF00");

    store.undo();
    EXPECT_TRUE(store.has(instance));
    EXPECT_EQ(store.count(), nodes);
}

TEST_F(ComponentOperations, AnInstanceNeverGoesIntoItsOwnSource) {
    store.select({"card"});
    const std::string id = store.createComponentFromSelection().value();
    Node inner = test::makeNode("inner", NodeType::Frame, "card", {120, 120, 20, 20}, 2);
    store.put(inner);
    // The source, a frame inside it, then another frame: the other frame takes the instance.
    store.select({"card", "inner", "holder"});
    EXPECT_EQ(store.at(store.createInstance(id, {0, 0}).value()).parentId, "holder");
    store.select({"card", "inner"});
    const std::string onPage = store.createInstance(id, {0, 0}).value();
    EXPECT_EQ(store.at(onPage).parentId, "page-1");
    // An edit inside the source captures no instance of itself.
    store.updateNode("rect", fillPatch("#00FF00"));
    // A source edit refreshes the captured subtree; every captured node is checked, not only rect.
    for (const auto& [nodeId, node] : component(id).nodes)
        EXPECT_NE(node->type, NodeType::Instance) << nodeId;
}

TEST_F(ComponentOperations, DetachedCopiesAreNoSourceOfTheComponent) {
    const std::string id = makeCardComponent();
    const std::string instance = store.createInstance(id, {500, 300}).value();
    store.detachInstance(instance);
    // The detached root is selected after the detach, which is how the test finds its new id.
    const std::string rootCopy = store.state().selectedIds.at(0);
    // The copy carries no componentId, so it is not the component's source.
    EXPECT_FALSE(store.at(rootCopy).componentId);
    // With the source gone, editing the copy leaves the component as it was.
    store.select({"card"});
    // Deleting "card" removes the only real source, so the rename below has no route back into the
    // component.
    store.deleteSelected();
    const Component before = component(id);
    NodePatch rename;
    rename.name.set("Copy");
    store.updateNode(rootCopy, rename);
    EXPECT_EQ(component(id), before);
}

TEST_F(ComponentOperations, AnAttachedLineInsideAnInstanceFollowsTheInstanceCopy) {
    NodePatch attach;
    // Anchoring the line's end to rect before capture makes the anchor part of the component's
    // record.
    attach.endAnchor.set("rect");
    store.updateNode("line", attach);
    const std::string id = makeCardComponent();
    store.createInstance(id, {500, 300});

    const std::vector<NodePtr> drawn = store.getDrawableNodes();
    std::vector<const Node*> lines;
    for (const NodePtr& node : drawn)
        if (node->id == "line")
            lines.push_back(node.get());
    // The instance's line is drawn after the source's; both ends and the start x are shifted by
    // the instance's offset, (500, 300) minus (100, 100).
    ASSERT_EQ(lines.size(), 2u); // the source's, then the instance's
    EXPECT_DOUBLE_EQ(*lines[1]->x2, *lines[0]->x2 + 400);
    EXPECT_DOUBLE_EQ(*lines[1]->y2, *lines[0]->y2 + 200);
    EXPECT_DOUBLE_EQ(lines[1]->x, lines[0]->x + 400);
}

TEST_F(ComponentOperations, DeletingTheSourceKeepsTheComponentAndItsInstancesDrawing) {
    const std::string id = makeCardComponent();
    const std::string first = store.createInstance(id, {0, 300}).value();
    const std::string second = store.createInstance(id, {300, 300}).value();
    store.select({"card"});
    // Deleting the source node leaves the component and both instances intact.
    store.deleteSelected();
    ASSERT_FALSE(store.has("card"));
    ASSERT_TRUE(store.state().document.components.contains(id));

    store.updateNode(first, fillPatch("#222222"));
    std::vector<std::string> roots;
    for (const NodePtr& node : store.getDrawableNodes())
        if (node->id == "card")
            roots.push_back(*node->fill);
    // Roots are drawn in instance order: the first with its new root override, the second with the
    // captured white.
    EXPECT_EQ(roots, (std::vector<std::string>{"#222222", "#FFFFFF"}));
    // The second instance still expands rect from the capture made before deletion.
    EXPECT_EQ(findDrawn(expand(second), "rect")->fill, "#FF0000");
}

TEST_F(ComponentOperations, AnInstanceOfAMissingComponentDrawsNothingAndStaysPut) {
    Node orphan = test::makeNode("orphan", NodeType::Instance, "page-1", {0, 0, 50, 50}, 5);
    orphan.componentId = "component-gone";
    store.put(orphan);
    // An instance whose component is missing yields no drawn node of its own.
    for (const NodePtr& node : store.getDrawableNodes())
        EXPECT_NE(node->id, "orphan");

    // Detaching it does nothing: the node stays and no undo step is recorded.
    store.detachInstance("orphan");
    EXPECT_TRUE(store.has("orphan"));
    EXPECT_EQ(store.steps(), 0u);
}

// The default colour style "Text" (#1E1E1E) lands where each kind of node keeps its colour.
TEST_F(ComponentOperations, TheTextColourStyleGoesIntoFillStrokeOrOnlyTheLink) {
    // One application sets the link on all three kinds; each kind then decides which colour field,
    // if any, takes the value.
    store.select({"line", "rect", "cluster"});
    store.applyColorStyleToSelected("color-text");
    const struct {
        const char* id;
        std::optional<std::string> fill;
        std::optional<std::string> stroke;
    } cases[] = {
        {"line", std::nullopt, "#1E1E1E"},
        {"rect", "#1E1E1E", std::nullopt},
        {"cluster", std::nullopt, std::nullopt}, // a group has neither
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const Node& node = store.at(c.id);
        // The link is set even on the group, whose fill and stroke stay empty.
        EXPECT_EQ(node.colorStyleId, "color-text");
        EXPECT_EQ(node.fill, c.fill);
        EXPECT_EQ(node.stroke, c.stroke);
    }
}

TEST_F(ComponentOperations, AColourStyleChangeReachesInstancesOfLinkedComponentNodes) {
    const std::string style = store.createColorStyle("Brand", "#0D99FF");
    store.select({"rect"});
    // Linking rect before capture stores colorStyleId in the component's record along with the old
    // colour.
    store.applyColorStyleToSelected(style);
    const std::string id = makeCardComponent();
    const std::string instance = store.createInstance(id, {0, 300}).value();

    ColorStylePatch red;
    red.color = "#FF0000";
    store.updateColorStyle(style, red);
    // The captured record is not rewritten; drawing applies the style.
    EXPECT_EQ(component(id).nodes.at("rect")->fill, "#0D99FF");
    EXPECT_EQ(findDrawn(expand(instance), "rect")->fill, "#FF0000");
    std::size_t drawnRects = 0;
    for (const NodePtr& node : store.getDrawableNodes()) {
        if (node->id == "rect") {
            EXPECT_EQ(node->fill, "#FF0000");
            ++drawnRects;
        }
    }
    // Two rects are drawn, the source's and the instance's, and both show the updated style
    // colour.
    EXPECT_EQ(drawnRects, 2u); // the source and the instance's copy
}

} // namespace
} // namespace quorvia
