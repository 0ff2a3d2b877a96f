// SPDX-License-Identifier: MIT
#include "editor/model/bounds.h"
#include "editor/model/model.h"
#include "tests/support/node_rows.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace quorvia {
namespace {

using test::NodeRow;
using test::nodesOf;

// Checks the model helpers by building small node maps with nodesOf and comparing each result with
// a value traced by hand from the rows: generated ids (format, repeatability under a seed, no
// repeats across threads), type labels, default names, sort-order placement, bounds per node kind,
// text-width estimates, the choice of active page and font display names. isWellFormedId accepts
// only the prefix, a hyphen and exactly eight characters from 0-9 and a-f, so an uppercase hex
// digit or a wrong length fails.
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

TEST(MakeId, ASeedMakesTheSequenceRepeatable) {
    // Seeding with 42 twice must replay the same three ids, and seed 43 must start differently.
    setIdSeed(42);
    const std::vector<std::string> first{makeId("frame"), makeId("frame"), makeId("page")};
    setIdSeed(42);
    const std::vector<std::string> again{makeId("frame"), makeId("frame"), makeId("page")};
    EXPECT_EQ(first, again);
    EXPECT_NE(first[0], first[1]);
    setIdSeed(43);
    EXPECT_NE(makeId("frame"), first[0]);
}

// Two threads each draw 2000 ids after one seed, so any shared generator state is hit
// concurrently.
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
    // A set of exactly 4000 means no id repeated, either within one thread or across both.
    EXPECT_EQ(all.size(), 4000u);
    for (const auto& id : all)
        ASSERT_TRUE(isWellFormedId(id, "rect")) << id;
}

// Any string that is not a known type, including "triangle" and the empty string, gets "Page".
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
    // The three polygons are counted wherever they sit, even "deep" under a frame, so the next
    // name is 3 + 1 = "Triangle 4"; with no stars it is "Star 1".
    EXPECT_EQ(newNodeName("Triangle", countNodesOfType(nodes, NodeType::Polygon)), "Triangle 4");
    EXPECT_EQ(newNodeName("Rectangle", countNodesOfType(nodes, NodeType::Rectangle)),
              "Rectangle 2");
    EXPECT_EQ(newNodeName("Star", countNodesOfType(nodes, NodeType::Star)), "Star 1");
}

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
    // Frame children are 5, 0 (b has no order) and -2, so the next is 5 + 1 = 6; group's only
    // child is -5, giving -4, so the result is not raised to 0.
    EXPECT_EQ(nextSortOrder(nodes, "frame"), 6);
    EXPECT_EQ(nextSortOrder(nodes, "group"), -4);
    // A parent with no children gives 0; for nullopt the top-level pages are 0 and 3, giving 4.
    EXPECT_EQ(nextSortOrder(nodes, "empty"), 0);
    EXPECT_EQ(nextSortOrder(nodes, std::nullopt), 4); // the pages
}

TEST(GetNodeBounds, FollowsEachKindOfNode) {
    Node line;
    line.type = NodeType::Line;
    line.x = 50;
    line.y = 40;
    line.x2 = 10;
    line.y2 = 40;
    // Bounds start at min(50, 10) = 10 and are |50 - 10| = 40 wide; a zero extent becomes 1.
    EXPECT_EQ(getNodeBounds(line), (Bounds{10, 40, 40, 1}));
    line.x2 = 50;
    line.y2 = 100;
    EXPECT_EQ(getNodeBounds(line), (Bounds{50, 40, 1, 60}));

    Node text;
    text.type = NodeType::Text;
    text.x = 5;
    text.y = 6;
    text.text = "";
    text.width = estimateTextWidth("", 20);
    text.fontSize = 20;
    text.lineHeight = 1.5;
    // Empty text is 1 wide, and the height is fontSize 20 × lineHeight 1.5 = 30.
    EXPECT_EQ(getNodeBounds(text), (Bounds{5, 6, 1, 30}));
    text.lineHeight.reset();
    text.width = 0.25;
    // A width of 0.25 is reported as 1, and without a line height 20 × 1.2 = 24.
    EXPECT_EQ(getNodeBounds(text), (Bounds{5, 6, 1, 24})); // 1.2 stands in for the line height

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
    // A page has no bounds at all, so the optional is empty.
    EXPECT_FALSE(getNodeBounds(page));
}

// Width is UTF-16 code units × fontSize × 0.56; empty text is 1 wide whatever the size, and a zero
// font size gives 0.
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

TEST(ResolveActivePageId, PrefersTheWantedPageThenTheLowestSortOrder) {
    const auto nodes = nodesOf({
        {"page-b", NodeType::Page, {}, 2},
        {"frame-x", NodeType::Frame, "page-b", 0},
        {"page-a", NodeType::Page, {}, 1},
        {"page-c", NodeType::Page, {}, 1},
    });
    EXPECT_EQ(resolveActivePageId(nodes, "page-b"), "page-b");
    EXPECT_EQ(resolveActivePageId(nodes, "page-c"), "page-c");
    // page-a and page-c tie at 1 and page-a comes first in the map; frame-x, not being a page,
    // falls back to that choice.
    EXPECT_EQ(resolveActivePageId(nodes, "frame-x"), "page-a"); // not a page
    EXPECT_EQ(resolveActivePageId(nodes, "missing"), "page-a");
    EXPECT_EQ(resolveActivePageId(nodes), "page-a"); // ties go to document order

    const auto unordered = nodesOf({{"page-m", NodeType::Page, {}, 1},
                                    {"page-n", NodeType::Page, {}, {}}}); // missing counts 0
    EXPECT_EQ(resolveActivePageId(unordered), "page-n");

    // With no page at all, or an empty map, the result is "page-1" whatever id was wanted.
    EXPECT_EQ(resolveActivePageId(nodesOf({{"frame", NodeType::Frame, {}, 0}})), "page-1");
    EXPECT_EQ(resolveActivePageId(OrderedMap<NodePtr>{}, "page-9"), "page-1");
}

TEST(FontFamilies, AreShownByThePartBeforeTheFirstComma) {
    std::vector<std::string_view> names;
    for (const auto family : fontFamilies)
        names.push_back(fontDisplayName(family));
    // A name with no comma, such as "Courier", is returned whole.
    EXPECT_EQ(names, (std::vector<std::string_view>{"Inter", "-apple-system", "Georgia", "Menlo"}));
    EXPECT_EQ(fontFamilies[0], "Inter, sans-serif");
    EXPECT_EQ(fontDisplayName("Courier"), "Courier");
}

} // namespace
} // namespace quorvia
