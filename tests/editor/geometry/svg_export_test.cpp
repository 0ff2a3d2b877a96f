// SPDX-License-Identifier: MIT
#include "editor/geometry/svg_export.h"
#include "editor/geometry/svg_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvia {
namespace {

// Wraps a node value in the shared const pointer that the export functions take.
NodePtr make(Node node) {
    return std::make_shared<const Node>(std::move(node));
}

// Builds a node with only an id, a type and a box set; fill, stroke, visibility and the rest stay
// at their defaults.
Node box(std::string id, NodeType type, double x, double y, double width, double height) {
    Node node;
    node.id = std::move(id);
    node.type = type;
    node.x = x;
    node.y = y;
    node.width = width;
    node.height = height;
    return node;
}

// Renders one node into a fresh string, so a test sees exactly what that node appends and nothing
// of the document around it.
std::string element(const Node& node) {
    std::string out;
    appendSvgElement(out, node);
    return out;
}

// The lines between the opening svg tag and the closing one.
std::vector<std::string> bodyLines(const std::string& svg) {
    // start is the first character after the newline that ends the opening svg tag. end is the
    // newline just before the closing tag.
    const auto start = svg.find(">\n", svg.find("<svg")) + 2;
    const auto end = svg.rfind("\n</svg>");
    std::vector<std::string> lines;
    std::size_t at = start;
    while (true) {
        const auto next = svg.find('\n', at);
        // The last piece runs up to end. When the body is a single empty line, start equals end
        // and the result is {""}, which is how an element that writes nothing shows up.
        if (next == std::string::npos || next >= end) {
            lines.push_back(svg.substr(at, end - at));
            return lines;
        }
        lines.push_back(svg.substr(at, next - at));
        at = next + 1;
    }
}

TEST(SvgExport, RectangleDocumentFromDeclarationToClosingTag) {
    Node rect = box("r", NodeType::Rectangle, 100, 50, 200, 100);
    rect.fill = "#FF0000";
    const NodePtr nodes[] = {make(rect)};
    const auto svg = exportSvg(nodes);
    ASSERT_TRUE(svg);
    // The 40-unit margin on each side turns the 200×100 rectangle at 100,50 into a 280×180 canvas
    // with the viewBox origin at 60,10.
    EXPECT_EQ(*svg, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"280\" height=\"180\" "
                    "viewBox=\"60 10 280 180\">\n"
                    "<rect x=\"100\" y=\"50\" width=\"200\" height=\"100\" fill=\"#FF0000\"/>\n"
                    "</svg>");
}

// Both an empty list and a list holding only a page fail with kNothingToExport. The page's 10×10
// size does not count as a box.
TEST(SvgExport, NothingWithABoxIsNothingToExport) {
    const NodePtr page = make(box("p", NodeType::Page, 0, 0, 10, 10));
    for (const std::vector<NodePtr>& nodes : {std::vector<NodePtr>{}, std::vector{page}}) {
        const auto svg = exportSvg(nodes);
        ASSERT_FALSE(svg);
        EXPECT_EQ(svg.error(), kNothingToExport);
    }
}

TEST(SvgExport, BoxesComeFromNodeBoundsWithoutRounding) {
    Node text = box("t", NodeType::Text, 0, 0, 100.5, 0);
    text.fontSize = 20;
    text.lineHeight = 1.5;
    const NodePtr texts[] = {make(text)};
    // A text's height comes from its font size times its line height, 20 × 1.5 = 30, even though
    // its stored height is 0.
    const auto textBox = svgExportBox(texts);
    ASSERT_TRUE(textBox);
    EXPECT_EQ(textBox->height, 30);
    const auto svg = exportSvg(texts);
    ASSERT_TRUE(svg);
    // The width 100.5 + 80 keeps its fraction in the attribute, and the height is 30 + 80; nothing
    // is rounded.
    EXPECT_NE(svg->find("width=\"180.5\" height=\"110\" viewBox=\"-40 -40 180.5 110\""),
              std::string::npos);

    // A horizontal line is still one unit tall.
    Node line = box("l", NodeType::Line, 10, 20, 0, 0);
    line.x2 = 50;
    line.y2 = 20;
    const NodePtr lines[] = {make(line)};
    // From x 10 to 50 gives width 40; the zero height is raised to 1.
    EXPECT_EQ(svgExportBox(lines), (Bounds{10, 20, 40, 1}));
}

TEST(SvgExport, GroupsAndHiddenNodesWriteEmptyLinesButKeepTheirBoxes) {
    Node group = box("g", NodeType::Group, 0, 0, 50, 50);
    Node hidden = box("h", NodeType::Ellipse, 100, 100, 20, 20);
    hidden.visible = false;
    const NodePtr alone[] = {make(group)};
    const auto groupOnly = exportSvg(alone);
    ASSERT_TRUE(groupOnly);
    // A group on its own still writes one empty line, and its 50×50 box sets the canvas at 50 + 80
    // = 130 each way.
    EXPECT_EQ(bodyLines(*groupOnly), std::vector<std::string>{""});
    EXPECT_NE(groupOnly->find("viewBox=\"-40 -40 130 130\""), std::string::npos);

    Node rect = box("r", NodeType::Rectangle, 0, 0, 10, 10);
    const NodePtr mixed[] = {make(group), make(rect), make(hidden)};
    const auto svg = exportSvg(mixed);
    ASSERT_TRUE(svg);
    // There is one line per node in input order, with empty lines for the group and the hidden
    // ellipse.
    EXPECT_EQ(bodyLines(*svg), (std::vector<std::string>{
                                   "", R"~(<rect x="0" y="0" width="10" height="10"/>)~", ""}));
    // The hidden ellipse at 100..120 still widens the union to 0..120, so the canvas is 120 + 80 =
    // 200.
    EXPECT_NE(svg->find("viewBox=\"-40 -40 200 200\""), std::string::npos);
}

// One expected single-node rendering. The name is used as the scoped trace, and the expected
// string must match exactly.
struct ElementCase {
    const char* name;
    Node node;
    std::string expected;
};

std::vector<ElementCase> elementCases() {
    std::vector<ElementCase> cases;
    {
        // The rotation pivot is the box centre: 1.5 + 30 / 2 = 16.5 and 2 + 40 / 2 = 22.
        Node n = box("r1", NodeType::Rectangle, 1.5, 2, 30, 40);
        n.cornerRadius = 4;
        n.fill = "#00FF00";
        n.opacity = 0.5;
        n.rotation = 45;
        cases.push_back({"rectangle with radius, opacity and turn", n,
                         R"~(<rect x="1.5" y="2" width="30" height="40" rx="4" fill="#00FF00" )~"
                         R"~(opacity="0.5" transform="rotate(45 16.5 22)"/>)~"});
    }
    {
        // A frame writes a plain rect. Its corner radius and its name are both left out.
        Node n = box("f1", NodeType::Frame, 0, 0, 100, 80);
        n.cornerRadius = 8;
        n.fill = "#FFFFFF";
        n.name = "Desktop";
        cases.push_back({"frame: no radius, no title", n,
                         R"~(<rect x="0" y="0" width="100" height="80" fill="#FFFFFF"/>)~"});
    }
    {
        // The gradient id is "g-" plus the node id, and its url replaces the solid fill. The 90°
        // angle does not change the left-to-right direction.
        Node n = box("r2", NodeType::Rectangle, 0, 0, 10, 10);
        n.fill = "#000000";
        n.fillGradient = FillGradient{"#111111", "#222222", 90};
        cases.push_back(
            {"gradient runs left to right whatever its angle", n,
             R"~(<defs><linearGradient id="g-r2" x1="0%" y1="0%" x2="100%" y2="0%">)~"
             R"~(<stop offset="0%" stop-color="#111111"/><stop offset="100%" stop-color="#222222"/>)~"
             R"~(</linearGradient></defs><rect x="0" y="0" width="10" height="10" )~"
             R"~(fill="url(#g-r2)"/>)~"});
    }
    {
        // The negative width still gives a positive radius: cx = 10 + (-20) / 2 = 0, rx = |-20| /
        // 2 = 10, cy = 10 + 30 / 2 = 25. With no stroke width set, the stroke colour is not
        // written.
        Node n = box("e", NodeType::Ellipse, 10, 10, -20, 30);
        n.fill = "#ABCDEF";
        n.stroke = "#000000";
        cases.push_back({"ellipse: absolute radii, no stroke", n,
                         R"~(<ellipse cx="0" cy="25" rx="10" ry="15" fill="#ABCDEF"/>)~"});
    }
    {
        // The four vertices start at the top middle and run clockwise. The last y shows that
        // coordinates are written from the computed value without rounding.
        Node n = box("p", NodeType::Polygon, 0, 0, 100, 100);
        n.sides = 4;
        n.fill = "#FF0000";
        n.stroke = "#0000FF";
        n.strokeWidth = 2;
        cases.push_back(
            {"polygon", n,
             R"~(<polygon points="50,0 100,50 50,100 0,50.00000000000001" fill="#FF0000" )~"
             R"~(stroke="#0000FF" stroke-width="2"/>)~"});
    }
    {
        // Path points stay local, so the node position becomes translate(10 20), and the turn
        // pivots on the local centre 40 / 2 and 30 / 2. The blur of 8 is written as stdDeviation
        // 4. A closed path repeats its first point before Z.
        Node n = box("v", NodeType::Vector, 10, 20, 40, 30);
        n.pathPoints = std::vector<VectorPoint>{{0, 0}, {40, 0}, {40, 30}};
        n.closed = true;
        n.fill = "#FF0000";
        n.stroke = "#000000";
        n.strokeWidth = 3;
        n.rotation = 90;
        n.opacity = 0.25;
        n.effects = Effects{DropShadow{true, 2, 3, 8, "rgba(0,0,0,0.5)"}};
        cases.push_back(
            {"vector with shadow and turn", n,
             R"~(<defs><filter id="shadow-v" x="-50%" y="-50%" width="200%" height="200%">)~"
             R"~(<feDropShadow dx="2" dy="3" stdDeviation="4" flood-color="rgba(0,0,0,0.5)"/>)~"
             R"~(</filter></defs><path d="M 0 0 L 40 0 L 40 30 L 0 0 Z" )~"
             R"~(transform="translate(10 20) rotate(90 20 15)" fill="#FF0000" stroke="#000000" )~"
             R"~(stroke-width="3" stroke-linecap="round" stroke-linejoin="round" )~"
             R"~(opacity="0.25" filter="url(#shadow-v)"/>)~"});
    }
    {
        // An open path gets fill "none" whatever its fill is. A disabled shadow writes no defs and
        // no filter, and a translate is written even at 0 0.
        Node n = box("v2", NodeType::Vector, 0, 0, 10, 0);
        n.pathPoints = std::vector<VectorPoint>{{0, 0}, {10, 0}};
        n.fill = "#FF0000";
        n.effects = Effects{DropShadow{false}};
        cases.push_back({"open vector: no fill, disabled shadow not written", n,
                         R"~(<path d="M 0 0 L 10 0" transform="translate(0 0)" fill="none" )~"
                         R"~(stroke-linecap="round" stroke-linejoin="round"/>)~"});
    }
    {
        // Each of &, <, > and " in the source is replaced by its entity inside href.
        Node n = box("i", NodeType::Image, 0, 0, 64, 32);
        n.src = "data:image/png;base64,AAA&<>\"";
        cases.push_back({"image source escaped", n,
                         R"~(<image x="0" y="0" width="64" height="32" )~"
                         R"~(href="data:image/png;base64,AAA&amp;&lt;&gt;&quot;" )~"
                         R"~(preserveAspectRatio="none"/>)~"});
    }
    {
        // "dashed" maps to the dash pattern 10 6. The circle marker follows the line at its end
        // point, with radius 4, filled in the stroke colour.
        Node n = box("l", NodeType::Line, 0, 0, 0, 0);
        n.x2 = 100;
        n.y2 = 0;
        n.stroke = "#FFFFFF";
        n.strokeWidth = 2;
        n.lineDash = "dashed";
        n.endEndpoint = "circle";
        cases.push_back({"dashed straight line with an end marker", n,
                         R"~(<line x1="0" y1="0" x2="100" y2="0" stroke="#FFFFFF" )~"
                         R"~(stroke-width="2" stroke-linecap="round" stroke-dasharray="10 6"/>)~"
                         R"~(<circle cx="100" cy="0" r="4" fill="#FFFFFF"/>)~"});
    }
    {
        // The control point is the midpoint of the two ends, 50,0, plus the offset 0,-30. "dotted"
        // maps to 2 6.
        Node n = box("c", NodeType::Line, 0, 0, 0, 0);
        n.x2 = 100;
        n.y2 = 0;
        n.lineStyle = "curved";
        n.lineDash = "dotted";
        n.curveOffsetX = 0;
        n.curveOffsetY = -30;
        n.stroke = "#FFFFFF";
        n.strokeWidth = 1;
        cases.push_back({"dotted curve", n,
                         R"~(<path d="M 0 0 Q 50 -30 100 0" fill="none" stroke="#FFFFFF" )~"
                         R"~(stroke-width="1" stroke-linecap="round" stroke-dasharray="2 6"/>)~"});
    }
    {
        // x is the box centre, 10 + 120 / 2 = 70. y is the top plus the font size, 5 + 20 = 25.
        // The newline stays inside one text element.
        Node n = box("t", NodeType::Text, 10, 5, 120, 0);
        n.text = "Hello\nworld";
        n.textAlign = "center";
        n.fontSize = 20;
        n.fontFamily = "Inter";
        n.fontWeight = 700;
        n.fill = "#FFFFFF";
        cases.push_back({"centred multi-line text in one element", n,
                         "<text x=\"70\" y=\"25\" fill=\"#FFFFFF\" font-size=\"20\" "
                         "font-family=\"Inter\" font-weight=\"700\" text-anchor=\"middle\">"
                         "Hello\nworld</text>"});
    }
    {
        // With nothing set, the font size is 32, so y = 0 + 32. Right alignment puts x at the
        // right edge, 0 + 50, and no fill attribute is written.
        Node n = box("t2", NodeType::Text, 0, 0, 50, 0);
        n.text = "a<b";
        n.textAlign = "right";
        cases.push_back({"right text with canvas defaults", n,
                         R"~(<text x="50" y="32" font-size="32" font-family="Inter, sans-serif" )~"
                         R"~(font-weight="400" text-anchor="end">a&lt;b</text>)~"});
    }
    // Groups and instances write nothing of their own.
    cases.push_back({"group", box("g", NodeType::Group, 0, 0, 10, 10), ""});
    cases.push_back({"instance", box("in", NodeType::Instance, 0, 0, 10, 10), ""});
    {
        Node n = box("h", NodeType::Rectangle, 0, 0, 10, 10);
        n.visible = false;
        cases.push_back({"hidden", n, ""});
    }
    return cases;
}

TEST(SvgExport, ElementOfEachType) {
    for (const ElementCase& c : elementCases()) {
        // The trace attaches the case name to any failing expectation inside the loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(element(c.node), c.expected);
    }
}

// Tab, newline and carriage return survive, while the other control bytes in the fourth case are
// dropped. That string is built with an explicit length of 14 so that the NUL byte is not cut off.
// In the last two cases the three-byte sequence is removed whole, the next two sequences are
// removed, and the final one is kept.
TEST(SvgText, EscapesMarkupAndDropsWhatXmlCannotCarry) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain text", "plain text"},
        {"a&b<c>d\"e", "a&amp;b&lt;c&gt;d&quot;e"},
        {std::string("tab\tline\ncr\r"), std::string("tab\tline\ncr\r")},
        {std::string("nul\0bell\x07"
                     "esc\x1b",
                     14),
         "nulbellesc"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"lone \xED\xA0\x80surrogate", "lone surrogate"},
        {"not \xEF\xBF\xBE\xEF\xBF\xBF chars \xEF\xBF\xBD", "not  chars \xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(escapeXml(c.in), c.out) << c.in;
    // An attribute is written with a leading space and an escaped, quoted value, so the value's
    // own quote and angle brackets cannot end the tag.
    EXPECT_EQ(svgAttribute("fill", "\"/><script/>"), " fill=\"&quot;/&gt;&lt;script/&gt;\"");
}

} // namespace
} // namespace quorvia
