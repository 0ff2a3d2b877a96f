// SPDX-License-Identifier: MIT
#include "editor/document/model.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace quorvia {
namespace {

// One node to build for a test: an optional parent, an optional sortOrder, and visibility that
// defaults to true.
struct NodeRow {
    std::string id;
    NodeType type;
    std::optional<std::string> parentId;
    std::optional<double> sortOrder;
    bool visible = true;
};

// Nodes are inserted in row order. Later tests use this order as document order when sortOrders
// tie. A repeated id would replace the earlier row.
OrderedMap<NodePtr> nodesOf(const std::vector<NodeRow>& rows) {
    OrderedMap<NodePtr> nodes;
    for (const auto& row : rows) {
        Node node;
        node.id = row.id;
        node.type = row.type;
        if (row.parentId)
            node.parentId = *row.parentId;
        node.sortOrder = row.sortOrder;
        node.visible = row.visible;
        nodes.insertOrAssign(row.id, std::make_shared<const Node>(std::move(node)));
    }
    return nodes;
}

std::vector<std::string> idsOf(const std::vector<NodePtr>& nodes) {
    std::vector<std::string> ids;
    for (const auto& node : nodes)
        ids.push_back(node->id);
    return ids;
}

// The length must be the prefix plus 9: a hyphen and 8 characters. "rect" gives 13. Only 0–9 and
// a–f pass, so uppercase hex is rejected.
bool isWellFormedId(const std::string& id, std::string_view prefix) {
    if (id.size() != prefix.size() + 9 || !id.starts_with(prefix) || id[prefix.size()] != '-') {
        return false;
    }
    for (const char c : id.substr(prefix.size() + 1)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

TEST(MakeId, IsThePrefixAHyphenAndEightLowercaseHexDigits) {
    for (const auto prefix : {"frame", "triangle", "textstyle", "component"}) {
        const auto id = makeId(prefix);
        EXPECT_TRUE(isWellFormedId(id, prefix)) << id;
    }
}

// Setting the same seed again replays the same sequence across prefixes. Two ids drawn in a row
// still differ, and another seed changes the first id.
TEST(MakeId, ASeedMakesTheSequenceRepeatable) {
    setIdSeed(42);
    const std::vector<std::string> first{makeId("frame"), makeId("frame"), makeId("page")};
    setIdSeed(42);
    const std::vector<std::string> again{makeId("frame"), makeId("frame"), makeId("page")};
    EXPECT_EQ(first, again);
    EXPECT_NE(first[0], first[1]);
    setIdSeed(43);
    EXPECT_NE(makeId("frame"), first[0]);
}

// Each vector is written by one thread only and read after both joins. A set of 4000 means no id
// repeats within a thread or across the two.
TEST(MakeId, ThreadsDrawDistinctIds) {
    setIdSeed(7);
    std::vector<std::string> a;
    std::vector<std::string> b;
    std::thread ta([&] {
        for (int i = 0; i < 2000; ++i)
            a.push_back(makeId("rect"));
    });
    std::thread tb([&] {
        for (int i = 0; i < 2000; ++i)
            b.push_back(makeId("rect"));
    });
    ta.join();
    tb.join();
    std::set<std::string> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    EXPECT_EQ(all.size(), 4000u);
    for (const auto& id : all)
        ASSERT_TRUE(isWellFormedId(id, "rect")) << id;
}

// Type names map to their display word. An unknown name, the empty string and NodeType::Unknown
// all give "Page".
TEST(NodeTypeLabel, GivesTheDisplayWordAndPageForAnythingElse) {
    const std::pair<const char*, const char*> cases[] = {
        {"frame", "Frame"},         {"group", "Group"},
        {"rectangle", "Rectangle"}, {"polygon", "Polygon"},
        {"star", "Star"},           {"vector", "Vector"},
        {"image", "Image"},         {"ellipse", "Ellipse"},
        {"line", "Line"},           {"text", "Text"},
        {"instance", "Instance"},   {"page", "Page"},
        {"triangle", "Page"},       {"", "Page"},
    };
    for (const auto& [type, label] : cases)
        EXPECT_EQ(nodeTypeLabel(type), label) << type;
    EXPECT_EQ(nodeTypeLabel(NodeType::Unknown), "Page");
}

// Counting covers every page and nests: "deep" sits under a frame and still counts. Three polygons
// give "Triangle 4", so the name carries count + 1. No stars give "Star 1".
TEST(Naming, CountsNodesOfTheTypeOnEveryPage) {
    const auto nodes = nodesOf({
        {"page-1", NodeType::Page, {}, 0},
        {"page-2", NodeType::Page, {}, 1},
        {"tri", NodeType::Polygon, "page-1", 0},
        {"hex", NodeType::Polygon, "page-2", 0},
        {"deep", NodeType::Polygon, "frame-x", 0},
        {"frame-x", NodeType::Frame, "page-2", 1},
        {"rect", NodeType::Rectangle, "page-1", 1},
    });
    EXPECT_EQ(newNodeName("Triangle", countNodesOfType(nodes, NodeType::Polygon)), "Triangle 4");
    EXPECT_EQ(newNodeName("Rectangle", countNodesOfType(nodes, NodeType::Rectangle)),
              "Rectangle 2");
    EXPECT_EQ(newNodeName("Star", countNodesOfType(nodes, NodeType::Star)), "Star 1");
}

// The result is one more than the highest sibling sortOrder. Missing values count 0. frame's
// children 5, 0 and −2 give 6. The lone −5 gives −4, with no floor at 0. A parent with no children
// gives 0. The top-level pages, 0 and 3, give 4.
TEST(NextSortOrder, GoesInFrontOfTheHighestSibling) {
    const auto nodes = nodesOf({
        {"page-1", NodeType::Page, {}, 0},
        {"page-2", NodeType::Page, {}, 3},
        {"frame", NodeType::Frame, "page-1", 1},
        {"a", NodeType::Rectangle, "frame", 5},
        {"b", NodeType::Rectangle, "frame", {}}, // counts 0
        {"c", NodeType::Rectangle, "frame", -2},
        {"low", NodeType::Rectangle, "group", -5},
    });
    EXPECT_EQ(nextSortOrder(nodes, "frame"), 6);
    EXPECT_EQ(nextSortOrder(nodes, "group"), -4);
    EXPECT_EQ(nextSortOrder(nodes, "empty"), 0);
    EXPECT_EQ(nextSortOrder(nodes, std::nullopt), 4); // the pages
}

// Line bounds run from the smaller to the larger end on each axis. A zero extent becomes 1: (10,
// 40, 40, 1) for the flat line and (50, 40, 1, 60) for the upright one.
TEST(GetNodeBounds, FollowsEachKindOfNode) {
    Node line;
    line.type = NodeType::Line;
    line.x = 50;
    line.y = 40;
    line.x2 = 10;
    line.y2 = 40;
    EXPECT_EQ(getNodeBounds(line), (Bounds{10, 40, 40, 1}));
    line.x2 = 50;
    line.y2 = 100;
    EXPECT_EQ(getNodeBounds(line), (Bounds{50, 40, 1, 60}));

    // Text height is fontSize × lineHeight: 20 × 1.5 = 30. Without a line height, 20 × 1.2 = 24. A
    // width of 0.25 is raised to 1.
    Node text;
    text.type = NodeType::Text;
    text.x = 5;
    text.y = 6;
    text.text = "";
    text.width = estimateTextWidth("", 20);
    text.fontSize = 20;
    text.lineHeight = 1.5;
    EXPECT_EQ(getNodeBounds(text), (Bounds{5, 6, 1, 30}));
    text.lineHeight.reset();
    text.width = 0.25;
    EXPECT_EQ(getNodeBounds(text), (Bounds{5, 6, 1, 24})); // 1.2 stands in for the line height

    // Rectangle bounds come from x, y, width and height alone. A page has no bounds at all.
    Node rect;
    rect.type = NodeType::Rectangle;
    rect.x = -3;
    rect.y = 4;
    rect.width = 30;
    rect.height = 20;
    rect.rotation = 45; // ignored
    EXPECT_EQ(getNodeBounds(rect), (Bounds{-3, 4, 30, 20}));

    Node page;
    page.type = NodeType::Page;
    EXPECT_FALSE(getNodeBounds(page));
}

// Width is UTF-16 units × fontSize × 0.56. Empty text gives 1 at size 32, yet one character at
// size 0 gives 0, so the minimum of 1 holds only for empty text. "Hello" at 32 is 5 × 32 × 0.56 =
// 89.6.
TEST(EstimateTextWidth, CountsUtf16Units) {
    const struct {
        const char* text;
        double fontSize;
        double width;
    } cases[] = {
        {"", 32, 1},
        {"Hello", 32, 5 * 32 * 0.56},
        {"a\nb", 10, 3 * 10 * 0.56},              // the line feed counts
        {"\xF0\x9F\x98\x80", 10, 2 * 10 * 0.56},  // an emoji is two units
        {"\xC3\xA9t\xC3\xA9", 10, 3 * 10 * 0.56}, // é is one unit, though two bytes
        {"x", 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(estimateTextWidth(c.text, c.fontSize), c.width);
    EXPECT_DOUBLE_EQ(estimateTextWidth("Hello", 32), 89.6);
}

// The wanted id wins only if it names a page. Otherwise the page with the lowest sortOrder wins.
// page-a and page-c tie at 1, and page-a comes first in insertion order.
TEST(ResolveActivePageId, PrefersTheWantedPageThenTheLowestSortOrder) {
    const auto nodes = nodesOf({
        {"page-b", NodeType::Page, {}, 2},
        {"frame-x", NodeType::Frame, "page-b", 0},
        {"page-a", NodeType::Page, {}, 1},
        {"page-c", NodeType::Page, {}, 1},
    });
    EXPECT_EQ(resolveActivePageId(nodes, "page-b"), "page-b");
    EXPECT_EQ(resolveActivePageId(nodes, "page-c"), "page-c");
    EXPECT_EQ(resolveActivePageId(nodes, "frame-x"), "page-a"); // not a page
    EXPECT_EQ(resolveActivePageId(nodes, "missing"), "page-a");
    EXPECT_EQ(resolveActivePageId(nodes), "page-a"); // ties go to document order

    // page-n has no sortOrder, counts as 0 and beats page-m's 1.
    const auto unordered = nodesOf({{"page-m", NodeType::Page, {}, 1},
                                    {"page-n", NodeType::Page, {}, {}}}); // missing counts 0
    EXPECT_EQ(resolveActivePageId(unordered), "page-n");

    // With no page at all, the result is "page-1" even though no such node exists. This also holds
    // for an empty map with a wanted id.
    EXPECT_EQ(resolveActivePageId(nodesOf({{"frame", NodeType::Frame, {}, 0}})), "page-1");
    EXPECT_EQ(resolveActivePageId(OrderedMap<NodePtr>{}, "page-9"), "page-1");
}

// The shown name is the text before the first comma, or the whole string if there is none. The
// test pins the exact four families.
TEST(FontFamilies, AreShownByThePartBeforeTheFirstComma) {
    std::vector<std::string_view> names;
    for (const auto family : fontFamilies)
        names.push_back(fontDisplayName(family));
    EXPECT_EQ(names, (std::vector<std::string_view>{"Inter", "-apple-system", "Georgia", "Menlo"}));
    EXPECT_EQ(fontFamilies[0], "Inter, sans-serif");
    EXPECT_EQ(fontDisplayName("Courier"), "Courier");
}

Document documentOf(const std::vector<NodeRow>& rows) {
    Document document;
    document.nodes = nodesOf(rows);
    return document;
}

// Traced for page-1: "hidden" and "hidden-rect" are skipped with everything under them. The rest
// go in ascending sortOrder, group (0) then frame-a (2), each followed at once by its own
// children. "under-text" is left out because a text node is not descended into.
TEST(PaintOrder, WalksVisibleChildrenBySortOrderDepthFirst) {
    const auto document = documentOf({
        {"page-1", NodeType::Page, {}, 0},
        {"frame-a", NodeType::Frame, "page-1", 2},
        {"z-tie", NodeType::Rectangle, "frame-a", 1}, // equal sortOrder: document order
        {"a-tie", NodeType::Rectangle, "frame-a", 1},
        {"unsorted", NodeType::Rectangle, "frame-a", {}}, // counts 0
        {"hidden", NodeType::Frame, "page-1", 1, false},
        {"under-hidden", NodeType::Rectangle, "hidden", 0},
        {"deep-under-hidden", NodeType::Group, "under-hidden", 0},
        {"hidden-rect", NodeType::Rectangle, "page-1", 5, false},
        {"group", NodeType::Group, "page-1", 0},
        {"label", NodeType::Text, "group", 0},
        {"under-text", NodeType::Rectangle, "label", 0}, // only frames and groups hold children
        {"page-2", NodeType::Page, {}, 1},
        {"elsewhere", NodeType::Rectangle, "page-2", 0},
    });
    const std::vector<std::string> expected{"group",    "label", "frame-a",
                                            "unsorted", "z-tie", "a-tie"};
    EXPECT_EQ(idsOf(paintOrder(document, "page-1")), expected);
    EXPECT_EQ(idsOf(paintOrder(document, "page-2")), (std::vector<std::string>{"elsewhere"}));
    // An id that is not a page falls back to the first page in document order.
    EXPECT_EQ(idsOf(paintOrder(document, "frame-a")), expected);
    EXPECT_EQ(idsOf(paintOrder(document, "nope")), expected);
    EXPECT_TRUE(paintOrder(documentOf({{"frame", NodeType::Frame, {}, 0}}), "frame").empty());
}

// Only nodes reachable from the page are drawn, each once. The cycle back through the page stops
// after loop-frame and rect. cycle-a, cycle-b, self and orphan never hang below the page, so they
// are left out.
TEST(PaintOrder, SurvivesCyclesAndMissingParents) {
    const auto document = documentOf({
        {"page-1", NodeType::Page, "loop-frame", 0}, // the page itself sits in a cycle
        {"loop-frame", NodeType::Frame, "page-1", 0},
        {"cycle-a", NodeType::Group, "cycle-b", 0},
        {"cycle-b", NodeType::Group, "cycle-a", 0},
        {"in-cycle", NodeType::Rectangle, "cycle-a", 0},
        {"self", NodeType::Group, "self", 0},
        {"orphan", NodeType::Rectangle, "ghost", 0},
        {"rect", NodeType::Rectangle, "loop-frame", 0},
    });
    EXPECT_EQ(idsOf(paintOrder(document, "page-1")),
              (std::vector<std::string>{"loop-frame", "rect"}));
}

// A single chain 100000 groups deep, each group the only child of the one before. The walk must
// visit all of them in chain order without overflowing the stack.
TEST(PaintOrder, HandlesAVeryDeepTreeWithoutRecursion) {
    Document document;
    document.nodes = nodesOf({{"page-1", NodeType::Page, {}, 0}});
    std::string parent = "page-1";
    constexpr int depth = 100000;
    for (int i = 0; i < depth; ++i) {
        Node group;
        group.id = std::to_string(i);
        group.id.insert(group.id.begin(), 'g'); // not "g" + …: a false -Wrestrict in g++ 12 -O3
        group.type = NodeType::Group;
        group.parentId = parent;
        parent = group.id;
        document.nodes.insertOrAssign(parent, std::make_shared<const Node>(std::move(group)));
    }
    const auto order = paintOrder(document, "page-1");
    ASSERT_EQ(order.size(), static_cast<std::size_t>(depth));
    EXPECT_EQ(order.front()->id, "g0");
    EXPECT_EQ(order.back()->id, "g99999");
}

} // namespace
} // namespace quorvia

namespace quorvia {
namespace {

// The box spans 0–100 by 0–50, and the line runs from (300, 25) toward its stored end (40, 25)
// inside the box. Anchored, its end is drawn where it meets the box's right edge, (100, 25). The
// start stays at 300.
TEST(PaintOrder, DrawsAnchoredLineEndsOnTheirShapes) {
    Document document = documentOf({
        {"page-1", NodeType::Page, {}, 0},
        {"box", NodeType::Rectangle, "page-1", 0},
        {"link", NodeType::Line, "page-1", 1},
    });
    Node box = *document.nodes.at("box");
    box.width = 100;
    box.height = 50;
    document.nodes.insertOrAssign("box", std::make_shared<const Node>(box));
    Node link = *document.nodes.at("link");
    link.x = 300;
    link.y = 25;
    link.x2 = 40; // stored inside the box; anchored, it is drawn on the outline
    link.y2 = 25;
    link.endAnchor = "box";
    document.nodes.insertOrAssign("link", std::make_shared<const Node>(link));

    // The record drawn for the line is separate from the stored one. Only the drawn record carries
    // the adjusted end.
    const auto drawn = paintOrder(document, "page-1");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1]->x, 300);
    EXPECT_EQ(drawn[1]->x2, 100);
    EXPECT_EQ(drawn[1]->y2, 25);
    // The stored line keeps its own ends.
    EXPECT_EQ(document.nodes.at("link")->x2, 40);
}

} // namespace
} // namespace quorvia
