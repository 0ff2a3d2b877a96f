// SPDX-License-Identifier: MIT
#include "host/canvas/scene_decode.h"
#include "tests/host/canvas/scene_json.h"

#include <gtest/gtest.h>

namespace quorvia::host {
namespace {

using test::payloadJson;
using test::payloadWithNode;
using test::RectangleNode;

// One payload in object form with every record filled: two nodes, camera, selection, draft,
// marquee, a snap guide and all nine handles. windowHeight is left out here and comes out as 600.
TEST(SceneDecode, ReadsEveryRecordOfAnObjectPayload) {
    const std::string json = payloadJson({
        {"nodes",
         R"([{"type":"frame","id":"f","name":"Desktop","visible":true,"locked":false,)"
         R"("sort_order":-5,"x":1,"y":2,"width":300,"height":200,"rotation":0,"opacity":0.5,)"
         R"("fill":"#ffffff","fill_gradient":{"start":"#000","end":"#fff","angle":90}},)"
         R"({"type":"line","id":"l","visible":false,"locked":true,"sort_order":2,"x":0,"y":0,)"
         R"("x2":10,"y2":-4,"rotation":0,"opacity":1,"stroke":"#111","stroke_width":2}])"},
        {"camera", R"({"x":100,"y":50,"zoom":2})"},
        {"selectedIds", R"(["f","l"])"},
        {"draft", R"({"kind":"line","x":0,"y":0,"x2":10,"y2":10})"},
        {"marquee", R"({"x":1,"y":2,"width":3,"height":4})"},
        {"snapGuides", R"([{"axis":"y","value":5,"from":-1,"to":1e3}])"},
        {"handles", R"({"nw":{"x":0,"y":0},"n":{"x":1,"y":0},"ne":{"x":2,"y":0},"e":{"x":2,"y":1},)"
                    R"("se":{"x":2,"y":2},"s":{"x":1,"y":2},"sw":{"x":0,"y":2},"w":{"x":0,"y":1},)"
                    R"("rotation":{"x":1,"y":-3}})"},
        {"windowWidth", "4294967295"},
    });

    const auto payload = decodeCanvasSyncPayload(json);

    // The decoder's error text is printed only on failure.
    ASSERT_TRUE(payload.has_value()) << payload.error();
    ASSERT_EQ(payload->nodes.size(), 2u);
    const RenderNode& frame = payload->nodes[0];
    EXPECT_EQ(frame.type, RenderNodeType::Frame);
    EXPECT_EQ(frame.name, "Desktop");
    EXPECT_EQ(frame.sortOrder, -5);
    EXPECT_DOUBLE_EQ(frame.opacity, 0.5);
    ASSERT_TRUE(frame.fillGradient.has_value());
    // Gradient colours are kept as given; short hex forms such as "#fff" are not expanded.
    EXPECT_EQ(frame.fillGradient->end, "#fff");
    EXPECT_DOUBLE_EQ(frame.fillGradient->angle, 90);
    const RenderNode& line = payload->nodes[1];
    EXPECT_EQ(line.type, RenderNodeType::Line);
    EXPECT_FALSE(line.visible);
    EXPECT_TRUE(line.locked);
    EXPECT_DOUBLE_EQ(line.y2, -4);
    EXPECT_EQ(line.stroke, "#111");
    EXPECT_DOUBLE_EQ(payload->camera.zoom, 2);
    EXPECT_EQ(payload->selectedIds, (std::vector<std::string>{"f", "l"}));
    ASSERT_TRUE(payload->draft.has_value());
    EXPECT_EQ(payload->draft->kind, DraftKind::Line);
    EXPECT_DOUBLE_EQ(payload->draft->x2, 10);
    ASSERT_TRUE(payload->marquee.has_value());
    EXPECT_DOUBLE_EQ(payload->marquee->height, 4);
    ASSERT_EQ(payload->snapGuides.size(), 1u);
    EXPECT_EQ(payload->snapGuides[0].axis, SnapAxis::Y);
    // The exponent form 1e3 reads as 1000.
    EXPECT_DOUBLE_EQ(payload->snapGuides[0].to, 1000);
    ASSERT_TRUE(payload->handles.has_value());
    EXPECT_DOUBLE_EQ(payload->handles->sw.y, 2);
    ASSERT_TRUE(payload->handles->rotation.has_value());
    EXPECT_DOUBLE_EQ(payload->handles->rotation->y, -3);
    // No selectionBounds was given, so it stays empty.
    EXPECT_FALSE(payload->selectionBounds.has_value());
    // 4294967295 = 2^32 − 1, the largest unsigned 32-bit value, still fits.
    EXPECT_EQ(payload->windowWidth, 4294967295u);
    EXPECT_EQ(payload->windowHeight, 600u);
}

// The same kinds of record given as positional arrays. The payload has 13 elements: nodes, camera
// [x, y, zoom], viewport [x, y, width, height], selected ids, draft, marquee, snap guides,
// pixel-grid flag, handles flag, handles, then the rest. Node arrays start with the variant name,
// and their length depends on the variant: the ellipse has 15 elements (sort order fifth, null
// gradient, stroke width last) and the text has 12.
TEST(SceneDecode, ReadsRecordsGivenAsArraysInTableOrder) {
    const std::string json =
        R"([[["ellipse","e",true,false,3,1,2,30,40,0,1,"#f00",null,"#000",2],)"
        R"(["text","t",true,true,0,5,6,10,5,0,1,"#000"]],)"
        R"([10,20,0.5],[240,40,800,600],["e"],["rectangle",1,2,3,4],null,)"
        R"([["x",1,2,3]],true,false,)"
        R"([[0,0],[1,0],[2,0],[2,1],[2,2],[1,2],[0,2],[0,1],null],[0,0,2,2],1024,768])";

    const auto payload = decodeCanvasSyncPayload(json);

    ASSERT_TRUE(payload.has_value()) << payload.error();
    ASSERT_EQ(payload->nodes.size(), 2u);
    EXPECT_EQ(payload->nodes[0].type, RenderNodeType::Ellipse);
    EXPECT_EQ(payload->nodes[0].sortOrder, 3);
    EXPECT_DOUBLE_EQ(payload->nodes[0].height, 40);
    EXPECT_FALSE(payload->nodes[0].fillGradient.has_value());
    EXPECT_DOUBLE_EQ(payload->nodes[0].strokeWidth, 2);
    EXPECT_EQ(payload->nodes[1].type, RenderNodeType::Text);
    EXPECT_TRUE(payload->nodes[1].locked);
    EXPECT_DOUBLE_EQ(payload->camera.y, 20);
    EXPECT_DOUBLE_EQ(payload->viewport.x, 240);
    ASSERT_TRUE(payload->draft.has_value());
    EXPECT_EQ(payload->draft->kind, DraftKind::Rectangle);
    EXPECT_DOUBLE_EQ(payload->draft->height, 4);
    EXPECT_FALSE(payload->marquee.has_value());
    EXPECT_EQ(payload->snapGuides[0].axis, SnapAxis::X);
    EXPECT_TRUE(payload->showPixelGrid);
    EXPECT_FALSE(payload->showHandles);
    ASSERT_TRUE(payload->handles.has_value());
    // The ninth handle, rotation, is null, so it is absent while the other eight are read.
    EXPECT_FALSE(payload->handles->rotation.has_value());
    EXPECT_EQ(payload->windowHeight, 768u);
}

// A JSON text that must decode, with a name that labels the test instance.
struct Accepted {
    const char* name;
    std::string json;
};

// gtest prints the case by its name instead of dumping the JSON, which can be large.
void PrintTo(const Accepted& c, std::ostream* out) {
    *out << c.name;
}

class SceneDecodeAccepts : public testing::TestWithParam<Accepted> {};

// Only success is checked; the Accepted cases vary the input, not the result.
TEST_P(SceneDecodeAccepts, Payload) {
    const auto payload = decodeCanvasSyncPayload(GetParam().json);
    EXPECT_TRUE(payload.has_value()) << payload.error();
}

// 500 levels of nesting are accepted under an unknown key, while DeeplyNestedArrays below, at
// 100000 levels, is refused.
const std::string Nested500 = std::string(500, '[') + std::string(500, ']');

// An empty value in payloadJson leaves the key out, as NoNodes below shows. The cases cover
// omitted optional records, absent or null gradients, and extra members ignored everywhere. The
// unknown key "extra" appears twice, whereas a known key twice is refused. They also cover window
// sizes 0 and 2^32 − 1, a negative sort order, and numbers such as -0, 1E2 and a 20-digit integer
// read as a double.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneDecodeAccepts,
    testing::Values(
        Accepted{"Minimal", payloadJson()},
        Accepted{"OptionalsLeftOut",
                 payloadJson(
                     {{"draft", ""}, {"marquee", ""}, {"handles", ""}, {"selectionBounds", ""}})},
        Accepted{"NodeWithoutGradient", payloadWithNode(RectangleNode)},
        Accepted{"NodeWithNullGradient",
                 payloadWithNode(R"({"type":"text","id":"t","visible":true,"locked":false,)"
                                 R"("sort_order":0,"x":0,"y":0,"width":1,"height":1,)"
                                 R"("rotation":0,"opacity":1,"fill":"#000",)"
                                 R"("fill_gradient":null,"text":"ignored"})")},
        Accepted{"DraftLineByKind", payloadJson({{"draft", R"({"kind":"line","x":0,"y":0,)"
                                                           R"("x2":10,"y2":10})"}})},
        Accepted{"UnknownKeysAtEveryLevel",
                 payloadJson({{"camera", R"({"x":0,"y":0,"zoom":1,"rotation":9})"},
                              {"marquee", R"({"x":0,"y":0,"width":1,"height":1,"w":0})"},
                              {"extra", R"({"anything":[1,2,{"deep":null}]})"},
                              {"extra", "1"}})},
        Accepted{"LargestWindowAndNegativeSortOrder",
                 payloadJson({{"windowWidth", "4294967295"},
                              {"windowHeight", "0"},
                              {"nodes", R"([["frame","f","",true,false,-5,0,0,1,1,0,1,"#fff",)"
                                        R"(null]])"}})},
        Accepted{"NumbersInAnyForm",
                 payloadJson({{"camera", R"({"x":-0,"y":1E2,"zoom":18446744073709551615})"}})},
        Accepted{"DeepNestingUnderAnUnknownKey", payloadJson({{"unknown", Nested500}})}),
    [](const testing::TestParamInfo<Accepted>& row) { return row.param.name; });

// A JSON text that must fail. error is matched exactly, or only as a prefix for parser errors
// whose tail is not pinned.
struct Refused {
    const char* name;
    std::string json;
    std::string error; // exact, or the start of it when `prefixOnly`
    bool prefixOnly = false;
};

void PrintTo(const Refused& c, std::ostream* out) {
    *out << c.name;
}

class SceneDecodeRefuses : public testing::TestWithParam<Refused> {};

// With prefixOnly, only the first c.error.size() characters are compared; the full message is
// printed on mismatch.
TEST_P(SceneDecodeRefuses, PayloadWithItsProblem) {
    const Refused& c = GetParam();
    const auto payload = decodeCanvasSyncPayload(c.json);
    ASSERT_FALSE(payload.has_value());
    if (c.prefixOnly)
        EXPECT_EQ(payload.error().substr(0, c.error.size()), c.error) << payload.error();
    else
        EXPECT_EQ(payload.error(), c.error);
}

// Has stroke_width but no stroke, so the decoder must name the missing field with its path.
const std::string RectangleWithoutStroke =
    R"({"type":"rectangle","id":"r","visible":true,"locked":false,"sort_order":0,"x":0,"y":0,)"
    R"("width":10,"height":10,"rotation":0,"opacity":1,"fill":"#fff","stroke_width":1,)"
    R"("corner_radius":0})";

// Adds one member to RectangleNode: pop_back drops its closing brace, and the member is appended
// before a new one. Example: rectangleWith("x", "1") repeats "x", which gives a duplicate-field
// error.
std::string rectangleWith(std::string_view key, std::string_view json) {
    std::string node(RectangleNode);
    node.pop_back();
    return payloadWithNode(node + ",\"" + std::string(key) + "\":" + std::string(json) + "}");
}

// The rectangle node with one member's value replaced.
std::string rectangleSetting(std::string_view key, std::string_view json) {
    std::string node(RectangleNode);
    // find lands on the key's opening quote. Adding the key length plus 3 (two quotes and a colon)
    // skips to the first character of the value. The value ends at the next comma or closing
    // brace, so only values without commas can be replaced.
    const std::size_t start = node.find("\"" + std::string(key) + "\":") + key.size() + 3;
    const std::size_t end = node.find_first_of(",}", start);
    return payloadWithNode(node.replace(start, end - start, json));
}

// The minimal payload as an array of `count` elements (13 is right).
std::string payloadArray(std::size_t count) {
    // Twelve elements are written out, and the loop appends "1" until there are count. For 12
    // nothing is added; for 14, two are added.
    std::string text = "[[],[0,0,1],[0,0,1,1],[],null,null,[],false,true,null,null,1";
    for (std::size_t i = 12; i < count; ++i)
        text += ",1";
    return text + "]";
}

// Errors give the path of the bad value after "at", with indices in brackets; errors in the
// top-level record have none. Variant names are case-sensitive, and a draft's kinds exclude text.
// Integers are checked against signed or unsigned 32-bit range and refused as fractions. A
// repeated known key is refused. NaN, Infinity, 1e400 (beyond double range, unlike the 20-digit
// zoom above), 100000-deep nesting and cut-off text fail in the JSON parser.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneDecodeRefuses,
    testing::Values(
        Refused{"NoNodes", payloadJson({{"nodes", ""}}), "missing field `nodes`"},
        Refused{"ArrayOfTwelve", payloadArray(12),
                "invalid length 12, expected a canvas payload of 13 elements"},
        Refused{"ArrayOfFourteen", payloadArray(14),
                "invalid length 14, expected a canvas payload of 13 elements"},
        Refused{"TypeInAnotherCase", payloadWithNode(R"({"type":"Frame","id":"f"})"),
                "unknown variant `Frame`, expected one of `frame`, `rectangle`, `ellipse`, "
                "`line`, `text` at `nodes[0].type`"},
        Refused{"NodeWithoutType", payloadWithNode(R"({"id":"f"})"),
                "missing field `type` at `nodes[0]`"},
        Refused{"NodeTypeNotAString", payloadWithNode(R"({"type":3})"),
                "invalid type: expected a string, found a number at `nodes[0].type`"},
        Refused{"RectangleWithoutStroke", payloadWithNode(RectangleWithoutStroke),
                "missing field `stroke` at `nodes[0]`"},
        Refused{"DraftKeyedByType",
                payloadJson({{"draft", R"({"type":"line","x":0,"y":0,"x2":10,"y2":10})"}}),
                "missing field `kind` at `draft`"},
        Refused{"DraftOfUnknownKind",
                payloadJson({{"draft", R"({"kind":"text","x":0,"y":0,"x2":10,"y2":10})"}}),
                "unknown variant `text`, expected one of `frame`, `rectangle`, `ellipse`, "
                "`line` at `draft.kind`"},
        Refused{"NegativeWindowWidth", payloadJson({{"windowWidth", "-1"}}),
                "invalid value: -1, expected an unsigned 32-bit integer at `windowWidth`"},
        Refused{"FractionalWindowWidth", payloadJson({{"windowWidth", "12.5"}}),
                "invalid value: 12.5, expected an unsigned 32-bit integer at `windowWidth`"},
        Refused{"WindowHeightPastUnsigned32", payloadJson({{"windowHeight", "4294967296"}}),
                "invalid value: 4294967296, expected an unsigned 32-bit integer at "
                "`windowHeight`"},
        Refused{"SortOrderPastSigned32", rectangleSetting("sort_order", "2147483648"),
                "invalid value: 2147483648, expected a signed 32-bit integer at "
                "`nodes[0].sort_order`"},
        Refused{"SortOrderFraction", rectangleSetting("sort_order", "1.5"),
                "invalid value: 1.5, expected a signed 32-bit integer at `nodes[0].sort_order`"},
        Refused{"NodeKeyTwice", rectangleWith("x", "1"), "duplicate field `x` at `nodes[0]`"},
        Refused{"PayloadKeyTwice", R"({"nodes":[],)" + payloadJson().substr(1),
                "duplicate field `nodes`"},
        Refused{"PayloadNotARecord", "\"payload\"",
                "invalid type: expected a canvas payload (an object or an array), found a "
                "string"},
        Refused{"NodesNotAList", payloadJson({{"nodes", "{}"}}),
                "invalid type: expected an array, found an object at `nodes`"},
        Refused{"ZoomAString", payloadJson({{"camera", R"({"x":0,"y":0,"zoom":"1"})"}}),
                "invalid type: expected a number, found a string at `camera.zoom`"},
        Refused{"ViewportNull", payloadJson({{"viewport", "null"}}),
                "invalid type: expected a rectangle (an object or an array), found null at "
                "`viewport`"},
        Refused{"SelectedIdNotAString", payloadJson({{"selectedIds", "[\"a\",1]"}}),
                "invalid type: expected a string, found a number at `selectedIds[1]`"},
        Refused{"VisibleAString", rectangleSetting("visible", "\"yes\""),
                "invalid type: expected a boolean, found a string at `nodes[0].visible`"},
        Refused{"FillNull", rectangleSetting("fill", "null"),
                "invalid type: expected a string, found null at `nodes[0].fill`"},
        Refused{"SnapAxisUnknown",
                payloadJson({{"snapGuides", R"([{"axis":"z","value":0,"from":0,"to":1}])"}}),
                "unknown variant `z`, expected one of `x`, `y` at `snapGuides[0].axis`"},
        Refused{"HandleMissing", payloadJson({{"handles", R"({"nw":{"x":0,"y":0}})"}}),
                "missing field `n` at `handles`"},
        Refused{"GradientWithoutAngle",
                rectangleWith("fill_gradient", R"({"start":"#000","end":"#fff"})"),
                "missing field `angle` at `nodes[0].fill_gradient`"},
        Refused{"NodeArrayTooShort", payloadWithNode(R"(["line","l",true,false,0,0,0,1,1])"),
                "invalid length 9, expected a render node of 13 elements at `nodes[0]`"},
        Refused{"EmptyNodeArray", payloadWithNode("[]"),
                "invalid length 0, expected a render node with its variant name first at "
                "`nodes[0]`"},
        Refused{"NaNLiteral", payloadJson({{"windowWidth", "NaN"}}), "invalid JSON: ", true},
        Refused{"InfinityLiteral", payloadJson({{"camera", R"({"x":Infinity,"y":0,"zoom":1})"}}),
                "invalid JSON: ", true},
        Refused{"NumberPastDouble", payloadJson({{"camera", R"({"x":1e400,"y":0,"zoom":1})"}}),
                "invalid JSON: ", true},
        Refused{"DeeplyNestedArrays",
                payloadJson({{"unknown", std::string(100000, '[') + std::string(100000, ']')}}),
                "invalid JSON: ", true},
        Refused{"NotJsonAtAll", "{\"nodes\":", "invalid JSON: ", true}),
    [](const testing::TestParamInfo<Refused>& row) { return row.param.name; });

// Made here rather than in the tables, so the other cases do not build them.
TEST(SceneDecode, TakesTenMegabyteStringsAndQuotesOnlyTheStartOfABadOne) {
    // 10 × 1024 × 1024 = 10485760 bytes of 'a'.
    const std::string big(10 * 1024 * 1024, 'a');

    // A string this size is accepted both as a selected id, kept whole, and under an unknown key.
    const auto kept = decodeCanvasSyncPayload(
        payloadJson({{"selectedIds", "[\"" + big + "\"]"}, {"unknown", "\"" + big + "\""}}));
    ASSERT_TRUE(kept.has_value()) << kept.error();
    EXPECT_EQ(kept->selectedIds.front().size(), big.size());

    // Cut inside a two-byte character: the quote stops before it.
    const std::string name = std::string(63, 'a') + "\u00e9" + big;
    // The unknown type value is 63 one-byte letters, the two-byte é, then the ten megabytes. The
    // quote's byte limit falls between é's two bytes.
    const auto refused = decodeCanvasSyncPayload(payloadWithNode("{\"type\":\"" + name + "\"}"));
    ASSERT_FALSE(refused.has_value());
    // The message keeps its usual form; only the quoted value is shortened, with no partial
    // character left in it.
    EXPECT_EQ(refused.error(), "unknown variant `" + std::string(63, 'a') +
                                   "`, expected one of `frame`, `rectangle`, `ellipse`, `line`, "
                                   "`text` at `nodes[0].type`");
}

} // namespace
} // namespace quorvia::host
