// SPDX-License-Identifier: MIT
#include "editor/model/node_json.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <simdjson.h>
#include <string>

namespace quorvia {
namespace {

// Checks reading and writing nodes, patches and document records as JSON with simdjson. The
// fixture owns one parser: parse hands back an element that lives in that parser's buffer, so each
// test reads the element before parsing again. readOrFail marks the test failed when readNode
// returns nothing and still returns a default Node so the test goes on. compact writes with
// JsonLayout::Compact. The tests cover fixed field order, pretty layout, unknown keys kept after
// the known ones, lenient reading of values of the wrong JSON type, and the rule that a field
// keeps its original spelling until the editor changes it.
class NodeJson : public ::testing::Test {
protected:
    simdjson::dom::element parse(const std::string& json) { return parser_.parse(json).value(); }
    Node readOrFail(const std::string& json) {
        auto node = readNode(parse(json));
        EXPECT_TRUE(node.has_value()) << json;
        return node.value_or(Node{});
    }
    std::string compact(const Node& node) { return nodeToJson(node, JsonLayout::Compact); }

private:
    simdjson::dom::parser parser_;
};

TEST_F(NodeJson, WritesCompactTextInFieldOrder) {
    Node node;
    node.id = "rect-1";
    node.type = NodeType::Rectangle;
    node.name = "Rectangle 1";
    node.parentId = "frame-1";
    node.sortOrder = 2;
    node.x = 10.5;
    node.y = -20;
    node.width = 100;
    node.height = 50;
    node.fill = "#0D99FF";
    node.stroke = "#FFFFFF";
    node.strokeWidth = 1;
    node.cornerRadius = 8;
    // A node built in code writes its defaults for visible, locked, rotation and opacity, whereas
    // a node read from text writes only the fields the text had.
    EXPECT_EQ(compact(node),
              R"({"id":"rect-1","type":"rectangle","name":"Rectangle 1","parentId":"frame-1",)"
              R"("visible":true,"locked":false,"sortOrder":2,"x":10.5,"y":-20,"rotation":0,)"
              R"("opacity":1,"width":100,"height":50,"fill":"#0D99FF","stroke":"#FFFFFF",)"
              R"("strokeWidth":1,"cornerRadius":8})");
}

TEST_F(NodeJson, WritesPrettyTextWithTwoSpaceIndent) {
    const auto node =
        readOrFail(R"({"id":"page-1","type":"page","name":"Page 1","parentId":null,"sortOrder":0,)"
                   R"("guides":{"x":[10,20.5],"label":"a\"b"}})");
    // guides is not a known field but is kept and re-indented with the rest, and its escaped quote
    // stays escaped.
    EXPECT_EQ(nodeToJson(node, JsonLayout::Pretty), R"({
  "id": "page-1",
  "type": "page",
  "name": "Page 1",
  "parentId": null,
  "sortOrder": 0,
  "guides": {
    "x": [
      10,
      20.5
    ],
    "label": "a\"b"
  }
})");
}

TEST_F(NodeJson, UnknownKeysAreKeptInOrderAndWrittenBack) {
    const std::string input =
        R"({"id":"r","futureA":{"b":[1,2.50,{"c":null}],"d":"é\n"},"type":"rectangle",)"
        R"("x":5,"futureB":true,"futureC":12345678901234567890})";
    const auto node = readOrFail(input);
    ASSERT_EQ(node.extra.size(), 3u);
    EXPECT_EQ(node.extra[0].key, "futureA");
    EXPECT_EQ(node.extra[1].key, "futureB");
    EXPECT_EQ(node.extra[2].key, "futureC");

    // Known fields first, in their order; the fields the text lacked stay absent.
    const std::string expected = R"({"id":"r","type":"rectangle","x":5,)"
                                 R"("futureA":{"b":[1,2.5,{"c":null}],"d":"é\n"},"futureB":true,)"
                                 R"("futureC":12345678901234567000})";
    // Unknown values are written from the parse rather than copied, so 2.50 becomes 2.5 and the
    // twenty-digit integer becomes its nearest double, printed as 12345678901234567000.
    EXPECT_EQ(compact(node), expected);
    // Written text reads back to the same node and the same text.
    const auto again = readOrFail(expected);
    // Equality covers the unknown keys too, so this also checks that extra reads back unchanged.
    EXPECT_EQ(again, node);
    EXPECT_EQ(compact(again), expected);
}

TEST_F(NodeJson, ARepeatedKeyTakesTheLastValue) {
    // Both the known x and the unknown zz take their last value; the earlier zz leaves no second
    // entry.
    const auto node = readOrFail(R"({"x":1,"zz":1,"x":2,"zz":[3]})");
    EXPECT_EQ(node.x, 2);
    ASSERT_EQ(node.extra.size(), 1u);
    EXPECT_EQ(node.extra[0].json, "[3]");
}

TEST_F(NodeJson, ANodeOfUnknownTypeRoundTrips) {
    const std::string text =
        R"({"id":"b","type":"blob","name":"Blob","parentId":"page-1","visible":false,)"
        R"("locked":true,"sortOrder":3,"x":1,"y":2,"rotation":45,"opacity":0.5,"width":3,)"
        R"("shape":"hex"})";
    // The type string is kept in unknownTypeName, so "blob" and the unknown "shape" key are
    // written back unchanged.
    const auto node = readOrFail(text);
    EXPECT_EQ(node.type, NodeType::Unknown);
    EXPECT_EQ(node.unknownTypeName, "blob");
    EXPECT_EQ(compact(node), text);
}

TEST_F(NodeJson, FieldsOfAnotherTypeAreReadAsADynamicReaderWouldAndWrittenBackAsRead) {
    // In the order fields are written, so that the text written back can be compared as text.
    const std::string input =
        R"({"id":7,"type":5,"name":["x"],"parentId":5,"visible":"yes","locked":1,)"
        R"("sortOrder":"2","x":"5","y":null,"width":"12","height":{},"fill":3,)"
        R"("fillGradient":{},"stroke":false,"effects":[],"points":"many","closed":"",)"
        R"("text":5,"fontSize":true,"fontWeight":"bold","overrides":[]})";
    // Each mistyped value is converted where it can be: 7 becomes "7", "2" becomes 2, "yes" and 1
    // count as true, "bold" becomes 700. Values that cannot be read, such as ["x"], null or {},
    // leave the default or no value.
    const auto node = readOrFail(input);
    const Node defaults;
    EXPECT_EQ(node.id, "7");
    EXPECT_EQ(node.type, NodeType::Unknown);
    EXPECT_EQ(node.name, "");
    EXPECT_EQ(node.parentId, "5");
    EXPECT_TRUE(node.visible);
    EXPECT_TRUE(node.locked);
    EXPECT_EQ(node.sortOrder, 2);
    EXPECT_EQ(node.x, 5);
    EXPECT_EQ(node.y, defaults.y);
    EXPECT_EQ(node.width, 12);
    EXPECT_FALSE(node.height);
    EXPECT_EQ(node.fill, "3");
    EXPECT_FALSE(node.fillGradient); // an empty gradient is a plain fill
    EXPECT_FALSE(node.stroke);
    EXPECT_FALSE(node.effects);
    EXPECT_FALSE(node.starPoints);
    EXPECT_FALSE(node.pathPoints);
    EXPECT_EQ(node.closed, false);
    EXPECT_FALSE(node.overrides);
    EXPECT_EQ(node.text, "5");
    EXPECT_FALSE(node.fontSize);
    EXPECT_EQ(node.fontWeight, 700);
    EXPECT_TRUE(node.extra.empty()); // known keys are never kept as unknown ones

    // Unchanged fields keep their original JSON, so the whole input comes back as the same text.
    EXPECT_EQ(compact(node), input);
    // A field changed since is written in its own type; the others keep their spelling.
    Node edited = node;
    edited.x = 6;
    edited.locked = false;
    // Only the two edited fields change spelling, to 6 and false.
    EXPECT_EQ(compact(edited),
              R"({"id":7,"type":5,"name":["x"],"parentId":5,"visible":"yes","locked":false,)"
              R"("sortOrder":"2","x":6,"y":null,"width":"12","height":{},"fill":3,)"
              R"("fillGradient":{},"stroke":false,"effects":[],"points":"many","closed":"",)"
              R"("text":5,"fontSize":true,"fontWeight":"bold","overrides":[]})");

    // Input that is not an object yields no node.
    EXPECT_FALSE(readNode(parse("[1,2]")));
    EXPECT_FALSE(readNode(parse(R"("node")")));
    EXPECT_FALSE(readNode(parse("null")));
}

TEST_F(NodeJson, RecordsInsideANodeAreReadLenientlyAndWrittenBackAsRead) {
    const struct {
        std::string input;
        std::function<bool(const Node&)> read;
    } cases[] = {
        {R"("fillGradient":{"start":5,"angle":"x","later":1})",
         [](const Node& n) {
             // The number 5 is read as the string "5", the missing end takes "#0D99FF" and the
             // unreadable angle takes 90.
             return n.fillGradient == FillGradient{"5", "#0D99FF", 90};
         }},
        {R"("effects":{"dropShadow":{"blur":"12","enabled":1,"color":1}})",
         [](const Node& n) {
             // blur "12" becomes 12, enabled 1 becomes true, color 1 becomes "1", and the missing
             // offsets take 4 and 4.
             return n.effects->dropShadow == DropShadow{true, 4, 4, 12, "1"};
         }},
        {R"("effects":{"dropShadow":{"blur":2},"dropShadow":7})",
         [](const Node& n) { return !n.effects->dropShadow; }},
        {R"("points":[{"x":"1","y":2,"handleIn":{"x":1,"y":"2"},"handleOut":null}])",
         [](const Node& n) {
             // The strings "1" and "2" are read as numbers, and a null handleOut means no handle.
             return n.pathPoints == std::vector<VectorPoint>{{1, 2, Point{1, 2}, std::nullopt}};
         }},
    };
    for (const auto& c : cases) {
        const Node node = readOrFail("{" + c.input + "}");
        EXPECT_TRUE(c.read(node)) << c.input;
        // Each record is written back exactly as read, including keys it does not know and wrongly
        // typed values.
        EXPECT_EQ(compact(node), "{" + c.input + "}");
    }
    // Once changed, the record is written whole, in its own types.
    Node changed = readOrFail(R"({"fillGradient":{"start":5}})");
    changed.fillGradient->angle = 45;
    // After a change the record is written from its values, so start becomes the string "5", the
    // default end appears and the extra "later" is gone.
    EXPECT_EQ(compact(changed), R"({"fillGradient":{"start":"5","end":"#0D99FF","angle":45}})");
}

TEST_F(NodeJson, DocumentRecordsAreReadLenientlyAndSayWhetherTheyAreExact) {
    bool exact = true;
    // exact turns false when a value needed converting, an unknown key was met or, as in the third
    // call, a field was missing.
    EXPECT_EQ(readCamera(parse(R"({"x":"1","zoom":2,"later":[]})"), &exact), (Camera{1, 0, 2}));
    EXPECT_FALSE(exact);
    EXPECT_EQ(readCamera(parse(R"({"x":1,"y":0,"zoom":2})"), &exact), (Camera{1, 0, 2}));
    EXPECT_TRUE(exact);
    EXPECT_EQ(readCamera(parse(R"({"x":1,"zoom":2})"), &exact), (Camera{1, 0, 2}));
    EXPECT_FALSE(exact);
    EXPECT_EQ(readColorStyle(parse(R"({"name":"Ink","color":5})"), &exact),
              (ColorStyle{"", "Ink", "5"}));
    EXPECT_FALSE(exact);
    TextStyle named;
    named.name = "Body";
    named.fill = "3";
    // With no exact pointer the read still works; "big" leaves the default font size and the
    // number 3 becomes "3".
    EXPECT_EQ(readTextStyle(parse(R"({"name":"Body","fontSize":"big","fill":3})")), named);
    const auto component = readComponent(parse(R"({"name":"C","width":"w","nodes":[1]})"), &exact);
    ASSERT_TRUE(component);
    EXPECT_FALSE(exact);
    EXPECT_EQ(component->name, "C");
    // The width "w" becomes 0, and nodes given as an array rather than an object leaves the list
    // empty.
    EXPECT_EQ(component->width, 0);
    EXPECT_TRUE(component->nodes.empty());
    // A record that is not an object yields nothing and still clears exact.
    EXPECT_FALSE(readCamera(parse("[1]"), &exact));
    EXPECT_FALSE(exact);
}

TEST_F(NodeJson, LargeIntegersBecomeTheNearestDouble) {
    // Integers beyond what a signed 64-bit value holds, and its minimum, are kept as the nearest
    // double.
    const auto node = readOrFail(R"({"x":18446744073709551615,"y":-9223372036854775808})");
    EXPECT_EQ(node.x, 18446744073709551615.0);
    EXPECT_EQ(node.y, -9223372036854775808.0);
}

TEST_F(NodeJson, StarAndVectorPointsAreToldApartByJsonType) {
    const auto star = readOrFail(R"({"type":"star","points":5,"innerRadiusRatio":0.38})");
    // A number under "points" is a star's point count, while an array is a path.
    EXPECT_EQ(star.starPoints, 5);
    EXPECT_FALSE(star.pathPoints);

    const auto vector = readOrFail(
        R"({"type":"vector","points":[{"x":1,"y":2,"handleIn":{"x":0,"y":1},"handleOut":"bad"},)"
        R"(7,{"x":3}],"closed":true})");
    EXPECT_FALSE(vector.starPoints);
    ASSERT_TRUE(vector.pathPoints);
    // The entry 7 is skipped, a missing y becomes 0 and the handleOut "bad" becomes no handle, yet
    // the text below is written back as it was read.
    EXPECT_EQ(*vector.pathPoints,
              (std::vector<VectorPoint>{{1, 2, Point{0, 1}, std::nullopt}, {3, 0, {}, {}}}));
    EXPECT_NE(compact(vector).find(R"("points":[{"x":1,"y":2,"handleIn":{"x":0,"y":1},)"
                                   R"("handleOut":"bad"},7,{"x":3}],"closed":true)"),
              std::string::npos);

    // A node carrying both writes the key once.
    Node both;
    both.starPoints = 5;
    both.pathPoints = std::vector<VectorPoint>{};
    const auto text = compact(both);
    // find and rfind agree only when "points" appears once.
    EXPECT_EQ(text.find("\"points\""), text.rfind("\"points\""));
}

TEST_F(NodeJson, OverridesKeepRemovalsAndUnknownKeys) {
    const std::string input =
        R"({"id":"inst","type":"instance","componentId":"component-1","overrides":{)"
        R"("frame-a":{"fill":"#FF0000","fillGradient":null,"glow":2},)"
        R"("rect-b":{"stroke":"#00FF00","width":"bad"},"ignored":5}})";
    const auto node = readOrFail(input);
    ASSERT_TRUE(node.overrides);
    // The entry "ignored" is not an object and is dropped, so only two overrides remain.
    ASSERT_EQ(node.overrides->size(), 2u);
    const auto* frame = findOverride(*node.overrides, "frame-a");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->fill.value, "#FF0000");
    // Inside an override, null means the field is removed, unlike a value that is merely absent.
    EXPECT_TRUE(frame->fillGradient.isRemove());
    EXPECT_EQ(frame->extra, (std::vector<RawMember>{{"glow", "2"}}));
    const auto* rect = findOverride(*node.overrides, "rect-b");
    ASSERT_NE(rect, nullptr);
    // A mistyped value in an override is left alone rather than converted.
    EXPECT_TRUE(rect->width.isLeave());

    // Written back as read while unchanged; once changed, what the editor holds.
    EXPECT_NE(compact(node).find(
                  R"("overrides":{"frame-a":{"fill":"#FF0000","fillGradient":null,)"
                  R"("glow":2},"rect-b":{"stroke":"#00FF00","width":"bad"},"ignored":5}})"),
              std::string::npos);
    Node changed = node;
    // Removing rect-b changes the overrides, so they are written from what the node holds and
    // "ignored" is also gone.
    changed.overrides->pop_back();
    EXPECT_NE(
        compact(changed).find(R"("overrides":{"frame-a":{"fill":"#FF0000","fillGradient":null,)"
                              R"("glow":2}})"),
        std::string::npos);
}

TEST_F(NodeJson, PatchesMarkRemovalsWithNull) {
    const auto patch = readNodePatch(parse(R"({"x":null,"fill":5,"points":null,"name":"A"})"));
    ASSERT_TRUE(patch);
    EXPECT_TRUE(patch->x.isRemove());
    // A patch leaves a mistyped fill alone, where a node would have converted it.
    EXPECT_TRUE(patch->fill.isLeave());
    EXPECT_TRUE(patch->starPoints.isRemove());
    // A null "points" removes both the star count and the path points.
    EXPECT_TRUE(patch->pathPoints.isRemove());
    EXPECT_EQ(patch->name.value, "A");
    const auto text =
        toJsonText(JsonLayout::Compact, [&](auto& writer) { writeNodePatch(writer, *patch); });
    // Left fields are omitted, and the rest follow field order rather than input order, with
    // "points" written once.
    EXPECT_EQ(text, R"({"name":"A","x":null,"points":null})");
}

// Every field filled in survives a write and a read, in both layouts.
TEST_F(NodeJson, AFullyPopulatedNodeRoundTrips) {
    Node node;
    // Strings get their key plus quotes and an é to exercise escaping, doubles get distinct values
    // such as 0.1 plus the key length, and bools get false.
    forEachNodeField([&](auto field) {
        using T = typename decltype(field)::Value;
        auto& member = field.of(node);
        if constexpr (std::is_same_v<T, std::string>) {
            member = std::string(field.key) + " \"value\" \u00e9";
        } else if constexpr (std::is_same_v<T, double>) {
            member = 0.1 + static_cast<double>(field.key.size());
        } else if constexpr (std::is_same_v<T, bool>) {
            member = false;
        }
    });
    node.type = NodeType::Vector;
    // The star count is cleared because a node holding both kinds of points writes the key only
    // once and could not read back equal.
    node.starPoints.reset();
    node.fillGradient = FillGradient{"#111111", "#222222", -30};
    node.effects = Effects{DropShadow{true, -1, 2.5, 0, "rgba(0,0,0,0.5)"}};
    // 1e-9 and 1e21 exercise very small and very large numbers when they are written out.
    node.pathPoints = std::vector<VectorPoint>{{0, 0, Point{-1, 1e-9}, Point{1e21, 3}}};
    NodePatch patch;
    patch.fill.set("#ABCDEF");
    patch.visible.set(false);
    patch.effects.remove();
    node.overrides = Overrides{{"child-1", patch}};
    node.extra = {{"later", R"({"n":[true,null,"x"]})"}};

    for (const auto layout : {JsonLayout::Compact, JsonLayout::Pretty}) {
        const auto text = nodeToJson(node, layout);
        // Both layouts must read back to a node equal to the one written.
        EXPECT_EQ(readOrFail(text), node) << text;
    }
}

TEST_F(NodeJson, StylesCameraAndComponentsRoundTrip) {
    const std::string color = R"({"id":"color-primary","name":"Primary","color":"#0D99FF"})";
    const auto colorStyle = readColorStyle(parse(color));
    ASSERT_TRUE(colorStyle);
    EXPECT_EQ(toJsonText(JsonLayout::Compact,
                         [&](auto& writer) { writeColorStyle(writer, *colorStyle); }),
              color);

    const auto textStyle = readTextStyle(parse(R"({"id":"t","name":"T","fontSize":20})"));
    ASSERT_TRUE(textStyle);
    // Missing fields of a text style take defaults, and the defaults are written out in full.
    EXPECT_EQ(
        toJsonText(JsonLayout::Compact, [&](auto& writer) { writeTextStyle(writer, *textStyle); }),
        R"({"id":"t","name":"T","fontFamily":"Inter, sans-serif","fontSize":20,)"
        R"("fontWeight":400,"lineHeight":1.4,"textAlign":"left","fill":"#000000"})");

    const std::string camera = R"({"x":-10.5,"y":3,"zoom":0.25})";
    const auto cam = readCamera(parse(camera));
    ASSERT_TRUE(cam);
    EXPECT_EQ(*cam, (Camera{-10.5, 3, 0.25}));
    EXPECT_EQ(toJsonText(JsonLayout::Compact, [&](auto& writer) { writeCamera(writer, *cam); }),
              camera);

    const std::string component =
        R"({"id":"component-1","name":"Card","rootNodeId":"frame-a","width":200,"height":100,)"
        R"("nodes":{"frame-a":{"id":"frame-a","type":"frame","name":"Card",)"
        R"("parentId":"page-1","visible":true,"locked":false,"sortOrder":1,"x":0,"y":0,)"
        R"("rotation":0,"opacity":1,"width":200,"height":100,"fill":"#FFFFFF"},)"
        R"("rect-b":{"id":"rect-b","type":"rectangle","name":"Rectangle 1",)"
        R"("parentId":"frame-a","visible":true,"locked":false,"sortOrder":0,"x":10,"y":10,)"
        R"("rotation":0,"opacity":1,"width":20,"height":20,"fill":"#0D99FF"}}})";
    const auto comp = readComponent(parse(component));
    ASSERT_TRUE(comp);
    EXPECT_EQ(comp->nodes.size(), 2u);
    // Component nodes keep their document order, so frame-a comes first and the text writes back
    // the same.
    EXPECT_EQ(comp->nodes.begin()->first, "frame-a");
    EXPECT_EQ(toJsonText(JsonLayout::Compact, [&](auto& writer) { writeComponent(writer, *comp); }),
              component);

    EXPECT_FALSE(readCamera(parse("[]")));
    // A camera or component that is not an object yields nothing.
    EXPECT_FALSE(readComponent(parse("1")));
}

} // namespace
} // namespace quorvia
