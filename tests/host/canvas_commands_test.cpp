// SPDX-License-Identifier: MIT
#include "host/app/host.h"
#include "host/canvas/canvas_commands.h"
#include "host/canvas/canvas_state.h"
#include "tests/host/canvas/scene_json.h"
#include "tests/host/host_test_support.h"

#include <gtest/gtest.h>

namespace quorvia::host {
namespace {

using test::call;
using test::errorOf;
using test::valueOf;

// Parses JSON text and returns its top-level object as a value; the payloadJson texts passed here
// are always objects.
QJsonValue parsed(const std::string& json) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

// The window's channel with only the canvas service on it, over a mirror holding one
// rectangle "before" at (0, 0, 10, 10), not yet marked dirty.
struct CanvasChannel {
    // Shared with the commands registered on the channel; the tests read the mirror and the dirty
    // flag back through it.
    std::shared_ptr<CanvasState> state;
    // Initialised before the constructor body runs, so the channel exists when the commands are
    // registered on it.
    CommandChannel channel{QStringLiteral("main"), mainWindowGrants()};

    CanvasChannel() {
        CanvasSyncPayload scene;
        // Only id and size are set; every other field keeps RenderNode's default, and a hit test
        // at (5, 5) finds this node.
        RenderNode before;
        before.id = "before";
        before.width = 10;
        before.height = 10;
        scene.nodes.push_back(before);
        // Starting clean means any dirty flag seen later was set by a command.
        state = std::make_shared<CanvasState>(std::nullopt, scene, /*dirty=*/false);
        registerCanvasCommands(channel, state);
    }
};

TEST(CanvasCommands, IdentityCommandsNameTheServiceAndItsRenderer) {
    Host host; // as the window gets them
    const CommandChannel& channel = host.channel();

    EXPECT_EQ(valueOf(call(channel, command::Greet, {{"name", "Ada"}})),
              QJsonValue("Hello, Ada! Quorvia GPU canvas is ready."));
    const QJsonObject info{{"name", "Quorvia"},
                           {"version", "1.0.0"},
                           {"phase", "1"},
                           {"renderer", "quorvia-gpu-tiles"}};
    EXPECT_EQ(valueOf(call(channel, command::AppInfo)), QJsonValue(info));
    const QJsonValue renderer = valueOf(call(channel, command::CanvasRendererInfo));
    // Compact serialisation writes the object's keys in sorted order, so the text is stable: the
    // app info plus tileSize.
    EXPECT_EQ(QJsonDocument(renderer.toObject()).toJson(QJsonDocument::Compact),
              R"({"name":"Quorvia","phase":"1","renderer":"quorvia-gpu-tiles",)"
              R"("tileSize":256,"version":"1.0.0"})");
}

TEST(CanvasCommands, RefuseMissingAndMalformedArguments) {
    CanvasChannel canvas;
    struct Case {
        const char* command;
        QJsonObject args;
        const char* error;
    };
    // Each case pairs a command and its arguments with the exact error text: a missing key, a
    // wrong JSON type, a payload lacking nodes, a null payload, and a negative width where an
    // unsigned 32-bit value is required.
    const Case cases[] = {
        {command::Greet, {}, "command greet missing required key name"},
        {command::Greet,
         {{"name", 3}},
         "invalid args `name` for command `greet`: expected a string, found a number"},
        {command::CanvasSync, {}, "command canvas_sync missing required key payload"},
        {command::CanvasSync,
         {{"payload", parsed(test::payloadJson({{"nodes", ""}}))}},
         "invalid args `payload` for command `canvas_sync`: missing field `nodes`"},
        {command::CanvasSync,
         {{"payload", QJsonValue::Null}},
         "invalid args `payload` for command `canvas_sync`: invalid type: expected a canvas "
         "payload (an object or an array), found null"},
        {command::CanvasSync,
         {{"payload", parsed(test::payloadJson({{"windowWidth", "-1"}}))}},
         "invalid args `payload` for command `canvas_sync`: invalid value: -1, expected an "
         "unsigned 32-bit integer at `windowWidth`"},
        {command::CanvasHitTest, {{"y", 1}}, "command canvas_hit_test missing required key x"},
        {command::CanvasHitTest,
         {{"x", 1}, {"y", "2"}},
         "invalid args `y` for command `canvas_hit_test`: expected a number, found a string"},
    };
    for (const Case& c : cases) {
        // Labels any failure with the error that was expected, since every case runs through the
        // same line.
        SCOPED_TRACE(c.error);
        EXPECT_EQ(errorOf(call(canvas.channel, c.command, c.args)), QString::fromUtf8(c.error));
    }
    // Nothing refused reached the mirror or the dirty flag.
    EXPECT_EQ(valueOf(call(canvas.channel, command::CanvasHitTest, {{"x", 5}, {"y", 5}})),
              QJsonValue("before"));
    // The constructor cleared the flag, so it staying false shows no refused call marked the
    // canvas dirty.
    EXPECT_FALSE(canvas.state->isDirty());
}

// A caller holding the arguments as text hands them over in the body; they are read to the
// same answers, and a refused text changes nothing either.
TEST(CanvasCommands, SyncArgumentsGivenAsTextAreReadTheSameWay) {
    CanvasChannel canvas;
    // The argument object is empty and the text goes in the body, so every argument must come from
    // the text.
    const auto syncText = [&](const std::string& text) {
        return call(canvas.channel, command::CanvasSync, {}, QByteArray::fromStdString(text));
    };
    const struct {
        std::string text;
        const char* error;
    } refused[] = {
        {"{}", "command canvas_sync missing required key payload"},
        {R"({"payload":null})",
         "invalid args `payload` for command `canvas_sync`: invalid type: expected a canvas "
         "payload (an object or an array), found null"},
        {R"({"payload":)" + test::payloadJson({{"nodes", ""}}) + "}",
         "invalid args `payload` for command `canvas_sync`: missing field `nodes`"},
        {"[1]",
         "invalid args `payload` for command `canvas_sync`: invalid type: expected an object, "
         "found an array"},
    };
    for (const auto& c : refused) {
        // Labels any failure with the text that was sent.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(errorOf(syncText(c.text)), QString::fromUtf8(c.error));
    }
    // Text cut off after the key cannot be parsed; only the message's prefix is pinned, leaving
    // the parser's detail free.
    EXPECT_TRUE(errorOf(syncText(R"({"payload":)"))
                    .startsWith("invalid args `payload` for command `canvas_sync`: invalid JSON"));
    EXPECT_EQ(valueOf(call(canvas.channel, command::CanvasHitTest, {{"x", 5}, {"y", 5}})),
              QJsonValue("before"));
    EXPECT_FALSE(canvas.state->isDirty());

    // A complete payload with no nodes is accepted: the answer is null, the flag goes up, and the
    // mirror empties.
    EXPECT_EQ(valueOf(syncText(R"({"payload":)" + test::payloadJson({}) + "}")),
              QJsonValue(QJsonValue::Null));
    EXPECT_TRUE(canvas.state->isDirty());
    EXPECT_EQ(valueOf(call(canvas.channel, command::CanvasHitTest, {{"x", 5}, {"y", 5}})),
              QJsonValue(QJsonValue::Null)); // "before" is gone
}

TEST(CanvasCommands, SyncReplacesTheMirrorThatHitTestsSearch) {
    CanvasChannel canvas;
    const std::string node =
        R"({"type":"ellipse","id":"after","visible":true,"locked":false,"sort_order":0,)"
        R"("x":0,"y":0,"width":100,"height":100,"rotation":0,"opacity":1,"fill":"#f00",)"
        R"("stroke":"#000","stroke_width":1})";
    // With this camera and viewport a window point reaches the world by subtracting (240, 40),
    // then (100, 50), then halving: (440, 190) becomes (50, 50), the ellipse's centre, and (344,
    // 94) becomes (2, 2).
    const QJsonValue payload =
        parsed(test::payloadJson({{"nodes", "[" + node + "]"},
                                  {"camera", R"({"x":100,"y":50,"zoom":2})"},
                                  {"viewport", R"({"x":240,"y":40,"width":800,"height":600})"}}));

    EXPECT_EQ(valueOf(call(canvas.channel, command::CanvasSync, {{"payload", payload}})),
              QJsonValue(QJsonValue::Null));

    // The sync alone sets the flag; no hit test has run yet.
    EXPECT_TRUE(canvas.state->isDirty());
    const auto hitAt = [&](double x, double y) {
        return valueOf(call(canvas.channel, command::CanvasHitTest, {{"x", x}, {"y", y}}));
    };
    EXPECT_EQ(hitAt(440, 190), QJsonValue("after"));         // world (50, 50)
    EXPECT_EQ(hitAt(344, 94), QJsonValue(QJsonValue::Null)); // world (2, 2): outside the ellipse
    EXPECT_EQ(hitAt(5, 5), QJsonValue(QJsonValue::Null));    // "before" is gone
}

} // namespace
} // namespace quorvia::host
