// SPDX-License-Identifier: MIT
// The exported SVG read back with an XML parser: whatever a document holds, the file parses.
#include "editor/geometry/svg_export.h"

#include <QString>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvia {
namespace {

// Every value a file can carry into a string field of an exported element.
const std::vector<std::string>& hostileValues() {
    static const std::vector<std::string> values{
        R"(red" onload="alert(1))",
        "</svg><script>alert(1)</script>",
        "a & b &amp; &#0; &bogus;",
        std::string("nul\0 bell\x07 esc\x1b del\x7f", 19),
        "lone \xED\xA0\x80 surrogate \xEF\xBF\xBF",
        "]]> <!-- --> <?pi?>",
    };
    return values;
}

// One node of each type that writes strings, each string field set to `value`.
std::vector<NodePtr> nodesHolding(const std::string& value) {
    std::vector<NodePtr> nodes;
    const auto add = [&](NodeType type, auto&& fill) {
        Node node;
        node.id = value;
        node.name = value;
        node.type = type;
        node.width = 40;
        node.height = 30;
        node.x2 = 60;
        node.y2 = 10;
        node.rotation = 10;
        node.opacity = 0.5;
        fill(node);
        nodes.push_back(std::make_shared<const Node>(std::move(node)));
    };
    add(NodeType::Rectangle, [&](Node& n) { n.fill = value; });
    add(NodeType::Frame, [&](Node& n) { n.fillGradient = FillGradient{value, value, 0}; });
    add(NodeType::Ellipse, [&](Node& n) { n.fill = value; });
    add(NodeType::Star, [&](Node& n) {
        n.fill = value;
        n.stroke = value;
    });
    add(NodeType::Vector, [&](Node& n) {
        n.pathPoints = std::vector<VectorPoint>{{0, 0}, {10, 10}, {0, 10}};
        n.closed = true;
        n.fill = value;
        n.stroke = value;
        n.effects = Effects{DropShadow{true, 1, 1, 2, value}};
    });
    add(NodeType::Image, [&](Node& n) { n.src = value; });
    add(NodeType::Line, [&](Node& n) {
        n.stroke = value;
        n.lineDash = value;
        n.lineStyle = value;
        n.startEndpoint = "circle";
        n.endEndpoint = "arrow";
    });
    add(NodeType::Text, [&](Node& n) {
        n.text = value;
        n.fill = value;
        n.fontFamily = value;
        n.textAlign = value;
    });
    return nodes;
}

TEST(SvgParse, HostileValuesInEveryWrittenFieldStillParse) {
    for (const std::string& value : hostileValues()) {
        SCOPED_TRACE(value);
        const auto svg = exportSvg(nodesHolding(value));
        ASSERT_TRUE(svg);
        QXmlStreamReader reader(QByteArray::fromStdString(*svg));
        int elements = 0;
        QString text;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement())
                ++elements;
            if (reader.isStartElement() && reader.name() == QLatin1String("text"))
                text = reader.readElementText();
        }
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
        // Nothing a value held became an element of its own: svg, rect, defs + gradient + 2
        // stops + rect, ellipse, polygon, defs + filter + shadow + path, image, line + 2
        // markers, text.
        EXPECT_EQ(elements, 18);
        // The text survives as text, less what XML cannot carry.
        if (value.find('\0') == std::string::npos && value.find('\xED') == std::string::npos)
            EXPECT_EQ(text.toStdString(), value);
    }
}

} // namespace
} // namespace quorvia
