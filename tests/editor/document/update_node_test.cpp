// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/model/model.h"
#include "tests/support/test_document_store.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvia {
namespace {

// A test store that can also put components directly; component() goes through at, so it throws
// for an unknown id.
struct UpdateStore : test::TestDocumentStore {
    void putComponent(Component component) {
        apply([&](DocumentState& s) {
            // The id is copied first because the component is moved in the same call, and reading
            // component.id there would depend on the order in which arguments are evaluated.
            const std::string id = component.id;
            s.document.components.insertOrAssign(id, std::move(component));
        });
    }
    const Component& component(const std::string& id) const {
        return state().document.components.at(id);
    }
};

// A 100 × 50 node named after its id, placed under frame-1 unless another parent is given.
Node shape(std::string id, NodeType type, std::string parent = "frame-1") {
    Node node;
    node.id = std::move(id);
    node.type = type;
    node.name = node.id;
    node.parentId = std::move(parent);
    node.width = 100;
    node.height = 50;
    return node;
}

// A 100 × 50 vector at (0, 0): a curve from the top-left corner to the top-right one, then down.
Node vector100x50() {
    Node vector = shape("vector-1", NodeType::Vector);
    // The fourth field of a point is its outgoing handle, read through handleOut below; only the
    // first point has one.
    vector.pathPoints = std::vector<VectorPoint>{
        {0, 0, std::nullopt, Point{50, -10}},
        {100, 0, std::nullopt, std::nullopt},
        {100, 50, std::nullopt, std::nullopt},
    };
    vector.closed = false;
    return vector;
}

// Width 100 → 200 at x 0 keeps the centre at 50, so x becomes 50 − 100 = −50 and every x of the
// path and handle doubles. Height 50 → 100 moves y to 25 − 50 = −25 and doubles the y values. A
// size of 50 × 25 gives x 25 and y 12.5 and halves all values.
TEST(UpdateNode, ResizingAVectorKeepsItsCentreAndScalesThePath) {
    const std::vector<VectorPoint> givenPath{{1, 2, std::nullopt, Point{7, 8}},
                                             {3, 4, std::nullopt, std::nullopt},
                                             {5, 6, std::nullopt, std::nullopt}};
    // The stored path's three points, followed by the first point's handle.
    const std::vector<Point> unchanged{{0, 0}, {100, 0}, {100, 50}, {50, -10}};
    struct Case {
        const char* name;
        NodePatch change;
        NodeType type;
        Bounds box;
        std::vector<Point> points; // the path's points, then the first one's handle
    };
    // Sets only the dimensions that are given and leaves the rest of the patch untouched.
    const auto patch = [](std::optional<double> width, std::optional<double> height) {
        NodePatch p;
        if (width)
            p.width.set(*width);
        if (height)
            p.height.set(*height);
        return p;
    };
    NodePatch widerAt999 = patch(200, {});
    // The patch's own x is overwritten by the recentred position, as the first case expects.
    widerAt999.x.set(999);
    NodePatch withPath = patch(200, {});
    // A path given with the resize is taken as it stands, neither scaled nor recentred.
    withPath.pathPoints.set(givenPath);
    NodePatch widthRemoved;
    // Removing the width leaves none, read as 0 below, and the path and position stay as stored.
    widthRemoved.width.remove();
    const std::vector<Case> cases{
        {"wider, the given x ignored",
         widerAt999,
         NodeType::Vector,
         {-50, 0, 200, 50},
         {{0, 0}, {200, 0}, {200, 50}, {100, -10}}},
        {"taller",
         patch({}, 100),
         NodeType::Vector,
         {0, -25, 100, 100},
         {{0, 0}, {100, 0}, {100, 100}, {50, -20}}},
        {"smaller both ways",
         patch(50, 25),
         NodeType::Vector,
         {25, 12.5, 50, 25},
         {{0, 0}, {50, 0}, {50, 25}, {25, -5}}},
        {"with a new path",
         withPath,
         NodeType::Vector,
         {0, 0, 200, 50},
         {{1, 2}, {3, 4}, {5, 6}, {7, 8}}},
        {"same size", patch(100, 50), NodeType::Vector, {0, 0, 100, 50}, unchanged},
        {"width removed", widthRemoved, NodeType::Vector, {0, 0, 0, 50}, unchanged},
        {"not a vector", patch(200, {}), NodeType::Polygon, {0, 0, 200, 50}, unchanged},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh store and the same vector; the polygon case resizes
        // without moving the node or rescaling its path.
        SCOPED_TRACE(c.name);
        UpdateStore store;
        Node vector = vector100x50();
        vector.type = c.type;
        store.put(vector);
        store.updateNode("vector-1", c.change);

        const Node& after = store.at("vector-1");
        EXPECT_DOUBLE_EQ(after.x, c.box.x);
        EXPECT_DOUBLE_EQ(after.y, c.box.y);
        EXPECT_DOUBLE_EQ(after.width.value_or(0), c.box.width);
        EXPECT_DOUBLE_EQ(after.height.value_or(0), c.box.height);
        ASSERT_TRUE(after.pathPoints);
        const auto& points = *after.pathPoints;
        // The expected list carries one extra entry, the first point's handle.
        ASSERT_EQ(points.size() + 1, c.points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_DOUBLE_EQ(points[i].x, c.points[i].x) << i;
            EXPECT_DOUBLE_EQ(points[i].y, c.points[i].y) << i;
        }
        // A missing handle reads as (0, 0), so losing the handle fails unless (0, 0) was expected.
        const Point handle = points[0].handleOut.value_or(Point{});
        EXPECT_DOUBLE_EQ(handle.x, c.points.back().x);
        EXPECT_DOUBLE_EQ(handle.y, c.points.back().y);
    }

    // A vector without a size has no centre to keep.
    UpdateStore store;
    Node sizeless = vector100x50();
    sizeless.width = 0;
    // With a stored width of 0 there is no scale to apply, so x and the path stay as they were.
    store.put(sizeless);
    NodePatch wider;
    wider.width.set(200);
    store.updateNode("vector-1", wider);
    EXPECT_EQ(store.at("vector-1").x, 0);
    EXPECT_EQ(store.at("vector-1").pathPoints, sizeless.pathPoints);
}

// Colour edits on an instance also become an override keyed by the component's root node id,
// merged into any override already there.
TEST(UpdateNode, InstanceColoursAreKeptAsOverridesOfTheComponentRoot) {
    UpdateStore store;
    Component component;
    component.id = "component-1";
    component.rootNodeId = "card";
    store.putComponent(component);
    Node instance = shape("instance-1", NodeType::Instance);
    instance.componentId = "component-1";
    NodePatch earlier;
    earlier.opacity.set(0.5);
    // Two overrides already exist, and only the one for the root "card" should change.
    instance.overrides = Overrides{{"other", earlier}, {"card", earlier}};
    store.put(instance);

    NodePatch fill;
    fill.fill.set("#FF0000");
    fill.x.set(40);
    store.updateNode("instance-1", fill);
    NodePatch strokeAndGradient;
    strokeAndGradient.stroke.set("#00FF00");
    strokeAndGradient.fillGradient.remove();
    // A second edit merges into the same override, adding the stroke and the removal of the
    // gradient.
    store.updateNode("instance-1", strokeAndGradient);

    const Node& after = store.at("instance-1");
    EXPECT_EQ(after.fill, "#FF0000");
    EXPECT_EQ(after.stroke, "#00FF00");
    EXPECT_EQ(after.x, 40);
    ASSERT_TRUE(after.overrides);
    // There are still two entries, because the root's override was merged and not appended.
    ASSERT_EQ(after.overrides->size(), 2u);
    const NodePatch* card = findOverride(*after.overrides, "card");
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->fill.isSet());
    EXPECT_EQ(card->fill.value, "#FF0000");
    EXPECT_EQ(card->stroke.value, "#00FF00");
    EXPECT_TRUE(card->fillGradient.isRemove());
    // The opacity set earlier survives the merge.
    EXPECT_EQ(card->opacity.value, 0.5);
    // The position changed the instance itself but was not recorded, so x is left alone in the
    // override.
    EXPECT_TRUE(card->x.isLeave());
    EXPECT_EQ(*findOverride(*after.overrides, "other"), earlier);

    // Without its component an instance only changes itself.
    Node orphan = shape("instance-2", NodeType::Instance);
    orphan.componentId = "component-missing";
    store.put(orphan);
    // The component id names no component, so the fill changes only the instance and no override
    // is made.
    store.updateNode("instance-2", fill);
    EXPECT_EQ(store.at("instance-2").fill, "#FF0000");
    EXPECT_FALSE(store.at("instance-2").overrides);
}

// Nodes linked to a style get the style's values back after every edit until they are unlinked.
TEST(UpdateNode, LinkedStylesWinOverDirectEdits) {
    UpdateStore store;
    Node rectangle = shape("rect", NodeType::Rectangle);
    rectangle.fill = "#0D99FF";
    rectangle.colorStyleId = "color-primary";
    store.put(rectangle);
    Node line = shape("line", NodeType::Line);
    line.stroke = "#000000";
    store.put(line);
    Node text = shape("text", NodeType::Text);
    text.text = "Hello";
    text.fontSize = 16;
    text.fill = "#000000";
    text.textStyleId = "text-heading";
    store.put(text);

    NodePatch red;
    red.fill.set("#FF0000");
    store.updateNode("rect", red);
    // The link to "color-primary" puts back the style colour over the direct fill edit.
    EXPECT_EQ(store.at("rect").fill, "#0D99FF");

    NodePatch link;
    link.colorStyleId.set("color-muted");
    // Setting a link through an update applies the style at once; the line has only a stroke,
    // which takes the muted colour.
    store.updateNode("line", link);
    EXPECT_EQ(store.at("line").stroke, "#8E8E8E");

    NodePatch small;
    small.fontSize.set(10);
    small.text.set("Hello");
    store.updateNode("text", small);
    const Node& styled = store.at("text");
    EXPECT_EQ(styled.fontSize, 32);
    EXPECT_EQ(styled.fontWeight, 700);
    EXPECT_EQ(styled.lineHeight, 1.2);
    EXPECT_EQ(styled.fontFamily, "Inter, sans-serif");
    EXPECT_EQ(styled.textAlign, "left");
    EXPECT_EQ(styled.fill, "#000000");
    // The heading style restores its values over the size 10, and the width is 5 × 32 × 0.56 =
    // 89.6.
    EXPECT_DOUBLE_EQ(*styled.width, 89.6);

    // Removing the link keeps the values and lets the next edit through.
    NodePatch unlink;
    unlink.colorStyleId.remove();
    store.updateNode("rect", unlink);
    EXPECT_EQ(store.at("rect").fill, "#0D99FF");
    store.updateNode("rect", red);
    EXPECT_EQ(store.at("rect").fill, "#FF0000");
    // A link to a style that does not exist does nothing.
    NodePatch dangling = red;
    dangling.fill.set("#123456");
    dangling.colorStyleId.set("color-gone");
    store.updateNode("rect", dangling);
    EXPECT_EQ(store.at("rect").fill, "#123456");
}

// A component whose root is the "source" frame, with "inner" below it and "deep" two levels down;
// the source itself sits under frame-1.
struct ComponentRefresh : testing::Test {
    ComponentRefresh() {
        Node source = shape("source", NodeType::Frame);
        source.name = "Card";
        source.componentId = "component-1";
        store.put(source);
        Node inner = shape("inner", NodeType::Group, "source");
        store.put(inner);
        Node deep = shape("deep", NodeType::Rectangle, "inner");
        deep.fill = "#0D99FF";
        store.put(deep);
        Component component;
        component.id = "component-1";
        component.name = "Card";
        component.rootNodeId = "source";
        store.putComponent(component);
    }
    UpdateStore store;
};

TEST_F(ComponentRefresh, AnEditBelowTheSourceRecapturesTheComponent) {
    NodePatch fill;
    fill.fill.set("#FF0000");
    // An edit two levels below the source still reaches the component and recaptures its nodes.
    store.updateNode("deep", fill);
    const Component& component = store.component("component-1");
    ASSERT_TRUE(component.nodes.contains("deep"));
    EXPECT_EQ(component.nodes.at("deep")->fill, "#FF0000");
    // After the recapture the component's width is 100, the width of the source.
    EXPECT_EQ(component.width, 100);

    NodePatch rename;
    rename.name.set("Button");
    store.updateNode("source", rename);
    // Renaming the source renames the component.
    EXPECT_EQ(store.component("component-1").name, "Button");
}

TEST_F(ComponentRefresh, NodesOutsideAnyComponentAndParentCyclesLeaveComponentsAlone) {
    const auto before = store.state().document.components;
    // "a" and "b" are each other's parent and "self" is its own, yet edits on them must finish and
    // leave components alone; frame-1 lies above the source, not under it.
    store.put(shape("a", NodeType::Group, "b"));
    store.put(shape("b", NodeType::Group, "a"));
    store.put(shape("self", NodeType::Group, "self"));
    NodePatch move;
    move.x.set(5);
    for (const char* id : {"a", "self", "frame-1"}) {
        store.updateNode(id, move);
        EXPECT_EQ(store.at(id).x, 5) << id;
    }
    // None of these edits changes any component.
    EXPECT_EQ(store.state().document.components, before);
}

// The history variant records one undo step and notifies subscribers once per call.
TEST(UpdateNode, WithHistoryRecordsOneStepAndNotifiesOnce) {
    UpdateStore store;
    store.put(shape("rect", NodeType::Rectangle));
    int notified = 0;
    const auto subscription = store.subscribe([&](const DocumentState&) { ++notified; });

    NodePatch move;
    move.x.set(30);
    store.updateNodeWithHistory("rect", move);
    EXPECT_EQ(notified, 1);
    ASSERT_EQ(store.state().past.size(), 1u);
    // The last past entry is the document as it was before the edit, with x still 0.
    EXPECT_EQ(store.state().past.back().nodes.at("rect")->x, 0);
    EXPECT_EQ(store.at("rect").x, 30);

    // An unknown id still leaves an undo step, and plain updateNode does nothing at all.
    const auto nodes = store.state().document.nodes;
    // Even for an unknown id a step is recorded, while the nodes stay the same.
    store.updateNodeWithHistory("missing", move);
    EXPECT_EQ(store.state().past.size(), 2u);
    EXPECT_EQ(store.state().document.nodes, nodes);
    notified = 0;
    store.updateNode("missing", move);
    // Plain updateNode on an unknown id does not notify.
    EXPECT_EQ(notified, 0);

    // Two undos: first the empty step from the unknown id, then the move.
    store.undo();
    store.undo();
    EXPECT_EQ(store.at("rect").x, 0);
}

} // namespace
} // namespace quorvia
