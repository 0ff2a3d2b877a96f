// SPDX-License-Identifier: MIT
#include "editor/document/components.h"
#include "editor/document/paint_order.h"
#include "editor/model/document.h"
#include "editor/model/model.h"
#include "tests/support/node_rows.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quorvia {
namespace {
using test::idsOf;
using test::keys;

// Builds a test node whose name equals its id. Every type except Line gets a 10×10 size, so lines
// carry no width or height and rely on x2/y2. Refresh tests depend on the source frame having a
// size.
Node node(std::string id, NodeType type, std::string parent, double x = 0, double y = 0) {
    Node n;
    n.id = std::move(id);
    n.type = type;
    n.name = n.id;
    n.parentId = std::move(parent);
    n.x = x;
    n.y = y;
    if (type != NodeType::Line) {
        n.width = 10;
        n.height = 10;
    }
    return n;
}

// The id is copied first because `n` is moved into the shared record within the same call, and the
// key must not be read from a moved-from node.
void put(OrderedMap<NodePtr>& nodes, Node n) {
    const std::string id = n.id;
    nodes.insertOrAssign(id, std::make_shared<const Node>(std::move(n)));
}

// `b` is inserted before `a`, and `src` after both of its children. The snapshot must still start
// at `src`, then follow the map's order, not the names, and go depth-first so `a1` follows `a`.
// `elsewhere` is a sibling of `src` and must be left out.
TEST(Components, SnapshotTakesANodeThenEachChildSubtreeInDocumentOrder) {
    OrderedMap<NodePtr> nodes;
    put(nodes, node("page", NodeType::Page, ""));
    put(nodes, node("b", NodeType::Rectangle, "src"));
    put(nodes, node("a", NodeType::Group, "src"));
    put(nodes, node("elsewhere", NodeType::Rectangle, "page"));
    put(nodes, node("src", NodeType::Frame, "page"));
    put(nodes, node("a1", NodeType::Ellipse, "a"));

    const auto capture = snapshotSubtree(nodes, "src");
    EXPECT_EQ(keys(capture), (std::vector<std::string>{"src", "b", "a", "a1"}));
    // The records are shared, not rebuilt: they never change in place.
    EXPECT_EQ(capture.at("a1"), nodes.at("a1"));
    // An id that is not in the map gives an empty capture, not an error.
    EXPECT_TRUE(snapshotSubtree(nodes, "missing").empty());
}

// `x` and `y` name each other as parent, and `self` names itself. A walk from `x` reaches `y` and
// then meets `x` again, so it must stop there rather than loop.
TEST(Components, WalksEndOnParentCycles) {
    OrderedMap<NodePtr> nodes;
    put(nodes, node("x", NodeType::Group, "y"));
    put(nodes, node("y", NodeType::Group, "x"));
    put(nodes, node("self", NodeType::Group, "self"));
    EXPECT_EQ(keys(snapshotSubtree(nodes, "x")), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(keys(snapshotSubtree(nodes, "self")), (std::vector<std::string>{"self"}));

    // Expansion walks the same cyclic definition with no styles, and it must also end after `x`
    // and `y`.
    Component component;
    component.id = "component-1";
    component.rootNodeId = "x";
    component.nodes = nodes;
    const Node instance = node("instance-1", NodeType::Instance, "page");
    EXPECT_EQ(idsOf(expandInstance(component, instance, {}, {})),
              (std::vector<std::string>{"x", "y"}));
}

// Both the instance and the frame `src` carry "component-1", and the instance is inserted first,
// so a refresh has to skip instances to find `src`. The stored definition is stale (name "Old",
// root "gone"). "component-2" is there to show that other entries survive.
struct Refresh : testing::Test {
    Refresh() {
        put(nodes, node("page", NodeType::Page, ""));
        Node instance = node("instance-1", NodeType::Instance, "page", 300, 300);
        instance.componentId = "component-1";
        put(nodes, instance);
        Node source = node("src", NodeType::Frame, "page", 5, 6);
        source.name = "Card";
        source.width = 120;
        source.height = 80;
        source.componentId = "component-1";
        put(nodes, source);
        put(nodes, node("child", NodeType::Rectangle, "src"));

        Component old;
        old.id = "component-1";
        old.name = "Old";
        old.rootNodeId = "gone";
        components.insertOrAssign("component-1", old);
        Component other;
        other.id = "component-2";
        components.insertOrAssign("component-2", other);
    }
    OrderedMap<NodePtr> nodes;
    OrderedMap<Component> components;
};

// The name comes from the source's name "Card", the 120×80 size from its width and height, and the
// nodes from its subtree. The refreshed entry keeps its first place in the map.
TEST_F(Refresh, RecapturesFromTheFirstNonInstanceCarryingTheId) {
    const auto refreshed = refreshComponent("component-1", nodes, components);
    const Component& component = refreshed.at("component-1");
    EXPECT_EQ(component.id, "component-1");
    EXPECT_EQ(component.name, "Card");
    EXPECT_EQ(component.rootNodeId, "src");
    EXPECT_EQ(component.width, 120);
    EXPECT_EQ(component.height, 80);
    EXPECT_EQ(keys(component.nodes), (std::vector<std::string>{"src", "child"}));
    // Other components and the order of the map stay.
    EXPECT_EQ(refreshed.at("component-2"), components.at("component-2"));
    EXPECT_EQ(refreshed.begin()->first, "component-1");
}

// With 64 more children, the capture holds `src`, `child` and n0..n63: 66 records spread over the
// three chunks the test asserts. Re-putting n63, the last record, must leave the first chunk's
// identity shared and give the last chunk a new one.
TEST_F(Refresh, ARecaptureAfterAnEditSharesTheUntouchedPartOfTheDefinition) {
    for (int i = 0; i < 64; ++i)
        put(nodes, node("n" + std::to_string(i), NodeType::Rectangle, "src"));
    const auto first = refreshComponent("component-1", nodes, components);
    // Putting an existing id replaces its record, here turning n63 into an ellipse.
    put(nodes, node("n63", NodeType::Ellipse, "src"));
    const auto second = refreshComponent("component-1", nodes, first);

    const auto& before = first.at("component-1").nodes;
    const auto& after = second.at("component-1").nodes;
    EXPECT_EQ(after.at("n63")->type, NodeType::Ellipse);
    EXPECT_EQ(after.at("n0"), before.at("n0"));
    ASSERT_EQ(after.chunkIdentities().size(), 3u);
    EXPECT_EQ(after.chunkIdentities()[0], before.chunkIdentities()[0]);
    EXPECT_NE(after.chunkIdentities()[2], before.chunkIdentities()[2]);
}

// Three ways to have no usable source: an unknown component id, a source without a height, and no
// node left but the instance. Each one must return the map unchanged.
TEST_F(Refresh, LeavesTheComponentAloneWithoutAUsableSource) {
    EXPECT_EQ(refreshComponent("component-9", nodes, components), components);

    // The copy keeps everything except the height, so only the missing size makes the source
    // unusable.
    auto sizeless = std::make_shared<Node>(*nodes.at("src"));
    sizeless->height.reset();
    nodes.insertOrAssign("src", sizeless);
    EXPECT_EQ(refreshComponent("component-1", nodes, components), components);

    // Once `src` and `child` are gone, the only node carrying the id is an instance, which a
    // refresh skips.
    nodes.erase("src");
    nodes.erase("child");
    // Only the instance carries the id now.
    EXPECT_EQ(refreshComponent("component-1", nodes, components), components);
}

// A refresh after earlier ones looks only at what changed since the last capture; whatever
// changed, it must capture what a walk of the whole document captures.
TEST_F(Refresh, ALaterRefreshCapturesWhatAWalkOfTheWholeDocumentDoes) {
    using Change = void (*)(OrderedMap<NodePtr>&);
    // Records are shared and const, so an edit copies the node, changes the copy and puts it back
    // under the same id.
    const auto edit = [](OrderedMap<NodePtr>& n, const char* id, auto&& change) {
        Node copy = *n.at(id);
        change(copy);
        put(n, std::move(copy));
    };
    // `root` is the expected capture root, and `keys` lists the captured ids in their expected
    // order.
    struct Case {
        const char* name;
        Change change;
        const char* root;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"nothing", [](OrderedMap<NodePtr>&) {}, "src", {"src", "child"}},
        {"a child edited",
         [](OrderedMap<NodePtr>& n) { put(n, node("child", NodeType::Ellipse, "src")); },
         "src",
         {"src", "child"}},
        {"the source renamed and moved to another parent",
         [](OrderedMap<NodePtr>& n) {
             // `src` is moved under a parent that does not exist. It must still be captured as the
             // root together with its child.
             Node source = *n.at("src");
             source.name = "Renamed";
             source.parentId = "elsewhere";
             put(n, std::move(source));
         },
         "src",
         {"src", "child"}},
        {"a node added below a child",
         [](OrderedMap<NodePtr>& n) { put(n, node("deep", NodeType::Rectangle, "child")); },
         "src",
         {"src", "child", "deep"}},
        {"a node outside moved in",
         [](OrderedMap<NodePtr>& n) { put(n, node("outside", NodeType::Rectangle, "src")); },
         "src",
         {"src", "child", "outside"}},
        {"a child moved out",
         [](OrderedMap<NodePtr>& n) { put(n, node("child", NodeType::Rectangle, "page")); },
         "src",
         {"src"}},
        {"a child removed", [](OrderedMap<NodePtr>& n) { n.erase("child"); }, "src", {"src"}},
        {"another frame took over the id",
         [](OrderedMap<NodePtr>& n) {
             // Clearing `src`'s component id and giving it to a new frame moves the capture to
             // `other`, which has no children.
             Node source = *n.at("src");
             source.componentId.reset();
             put(n, std::move(source));
             Node other = node("other", NodeType::Frame, "page");
             other.componentId = "component-1";
             put(n, std::move(other));
         },
         "other",
         {"other"}},
    };
    // "outside" lies on the page from the start, and so does an unrelated node edited each time.
    put(nodes, node("outside", NodeType::Rectangle, "page"));
    // `unrelated` is edited in every case, which checks that changes outside the source's subtree
    // never enter the capture.
    put(nodes, node("unrelated", NodeType::Rectangle, "page"));
    // Each case starts from its own copy of this map, so cases do not affect one another.
    const OrderedMap<NodePtr> start = nodes;
    const auto first = refreshComponent("component-1", start, components);
    // The first refresh must record `capturedFrom`, because later refreshes from `first` use it as
    // their basis.
    ASSERT_FALSE(first.at("component-1").capturedFrom.empty());
    // The ids the source's subtree held in the last capture do not matter to a full walk.
    OrderedMap<Component> unknownBasis = first;
    // Emptying `capturedFrom` leaves a refresh with nothing to compare against, so refreshing from
    // `unknownBasis` gives the full-walk result.
    Component stripped = first.at("component-1");
    stripped.capturedFrom = {};
    unknownBasis.insertOrAssign("component-1", stripped);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderedMap<NodePtr> changed = start;
        c.change(changed);
        edit(changed, "unrelated", [](Node& n) { n.x = 99; });
        // `later` refreshes from the basis with history and `walked` from the one without. Any
        // difference between them means the incremental path missed or kept something.
        const Component later = refreshComponent("component-1", changed, first).at("component-1");
        const Component walked =
            refreshComponent("component-1", changed, unknownBasis).at("component-1");
        EXPECT_EQ(later.rootNodeId, c.root);
        EXPECT_EQ(keys(later.nodes), c.keys);
        EXPECT_EQ(later, walked);
        // Captured records must be the very pointers the document holds, not copies.
        for (const auto& [id, record] : later.nodes)
            EXPECT_EQ(record, changed.at(id)) << id; // the document's own records, shared
    }
}

// A component captured at (100, 100): a root frame, a rectangle, a line and a hidden group with a
// child of its own.
Component cardComponent() {
    Component component;
    component.id = "component-1";
    component.name = "Card";
    component.rootNodeId = "root";
    Node root = node("root", NodeType::Frame, "page", 100, 100);
    root.fill = "#FFFFFF";
    put(component.nodes, root);
    Node rectangle = node("rect", NodeType::Rectangle, "root", 110, 120);
    rectangle.fill = "#0D99FF";
    rectangle.colorStyleId = "color-text";
    put(component.nodes, rectangle);
    // The hidden group and its child, `inside-hidden`, must both be left out of an expansion.
    Node hidden = node("hidden", NodeType::Group, "root", 100, 100);
    hidden.visible = false;
    put(component.nodes, hidden);
    put(component.nodes, node("inside-hidden", NodeType::Rectangle, "hidden", 100, 100));
    // A line from (100,150) to (200,160). Expansion has to move both of its ends, not only x and
    // y.
    Node line = node("line", NodeType::Line, "root", 100, 150);
    line.x2 = 200;
    line.y2 = 160;
    put(component.nodes, line);
    return component;
}

// The instance sits at (500,300) and the component root at (100,100), so every node shifts by
// (400,200). For example, the rect at (110,120) lands at (510,320), and the line's ends go from
// (100,150)/(200,160) to (500,350)/(600,360). The root takes the instance's parent, "frame-9",
// while the other nodes keep their parents.
TEST(Components, ExpandingAnInstanceMovesTheVisibleNodesAndAppliesOverridesAndStyles) {
    const Assets assets = defaultAssets();
    const Component component = cardComponent();
    Node instance = node("instance-1", NodeType::Instance, "frame-9", 500, 300);
    instance.componentId = "component-1";
    NodePatch rootFill;
    rootFill.fill.set("#FF0000");
    NodePatch lineDash;
    lineDash.lineDash.set("dashed");
    instance.overrides = Overrides{{"root", rootFill}, {"line", lineDash}, {"gone", rootFill}};

    // The rect's colour style "color-text" from the default assets replaces its own fill, giving
    // #1E1E1E. The override for the absent id "gone" has no effect.
    const auto drawn = expandInstance(component, instance, assets.colorStyles, assets.textStyles);
    ASSERT_EQ(idsOf(drawn), (std::vector<std::string>{"root", "rect", "line"}));
    EXPECT_EQ(drawn[0]->parentId, "frame-9");
    EXPECT_EQ(drawn[0]->x, 500);
    EXPECT_EQ(drawn[0]->y, 300);
    EXPECT_EQ(drawn[0]->fill, "#FF0000");
    EXPECT_EQ(drawn[1]->parentId, "root");
    EXPECT_EQ(drawn[1]->x, 510);
    EXPECT_EQ(drawn[1]->y, 320);
    EXPECT_EQ(drawn[1]->fill, "#1E1E1E");
    EXPECT_EQ(drawn[2]->x, 500);
    EXPECT_EQ(drawn[2]->y, 350);
    EXPECT_EQ(drawn[2]->x2, 600);
    EXPECT_EQ(drawn[2]->y2, 360);
    EXPECT_EQ(drawn[2]->lineDash, "dashed");
    // The definition itself is untouched.
    EXPECT_EQ(component.nodes.at("root")->fill, "#FFFFFF");

    // A definition whose root id is not among its nodes expands to nothing.
    Component rootless = component;
    rootless.rootNodeId = "missing";
    EXPECT_TRUE(expandInstance(rootless, instance, {}, {}).empty());
}

// `instance-1` is painted as `root`, `rect` and `line` at its place. `instance-2` names a missing
// component and `instance-3` is hidden, so neither adds anything. `front`, with sortOrder 3, is
// painted last.
TEST(Components, ThePaintOrderDrawsAnInstanceAsItsComponent) {
    Document document = defaultDocument();
    document.components.insertOrAssign("component-1", cardComponent());
    Node instance = node("instance-1", NodeType::Instance, "frame-1", 500, 300);
    instance.componentId = "component-1";
    instance.sortOrder = 1;
    put(document.nodes, instance);
    Node orphan = node("instance-2", NodeType::Instance, "frame-1");
    orphan.componentId = "component-missing";
    orphan.sortOrder = 2;
    put(document.nodes, orphan);
    Node hidden = instance;
    hidden.id = "instance-3";
    hidden.visible = false;
    put(document.nodes, hidden);
    Node front = node("front", NodeType::Rectangle, "frame-1");
    front.sortOrder = 3;
    put(document.nodes, front);

    EXPECT_EQ(idsOf(paintOrder(document, "page-1")),
              (std::vector<std::string>{"frame-1", "root", "rect", "line", "front"}));
}

} // namespace
} // namespace quorvia
