// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace quorvia::test {

// The members of a small valid payload, in table order.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 13> PayloadMembers{{
    {"nodes", "[]"},
    {"camera", R"({"x":0,"y":0,"zoom":1})"},
    {"viewport", R"({"x":0,"y":0,"width":800,"height":600})"},
    {"selectedIds", "[]"},
    {"draft", "null"},
    {"marquee", "null"},
    {"snapGuides", "[]"},
    {"showPixelGrid", "false"},
    {"showHandles", "true"},
    {"handles", "null"},
    {"selectionBounds", "null"},
    {"windowWidth", "800"},
    {"windowHeight", "600"},
}};

struct Change {
    std::string_view key;
    std::string_view json; // empty: leave the member out
};

// A payload object as JSON text: the members above with some replaced or left out; keys no
// member has are appended.
inline std::string payloadJson(std::initializer_list<Change> changes = {}) {
    std::string text = "{";
    const auto add = [&text](std::string_view key, std::string_view json) {
        if (json.empty())
            return;
        if (text.size() > 1)
            text += ',';
        text += '"';
        text += key;
        text += "\":";
        text += json;
    };
    for (const auto& [key, json] : PayloadMembers) {
        std::string_view value = json;
        for (const Change& change : changes) {
            if (change.key == key)
                value = change.json;
        }
        add(key, value);
    }
    for (const Change& change : changes) {
        bool listed = false;
        for (const auto& member : PayloadMembers)
            listed = listed || member.first == change.key;
        if (!listed)
            add(change.key, change.json);
    }
    return text + "}";
}

// A payload with one node.
inline std::string payloadWithNode(std::string_view node) {
    return payloadJson({{"nodes", "[" + std::string(node) + "]"}});
}

inline constexpr std::string_view RectangleNode =
    R"({"type":"rectangle","id":"r","visible":true,"locked":false,"sort_order":0,"x":0,"y":0,)"
    R"("width":10,"height":10,"rotation":0,"opacity":1,"fill":"#fff","stroke":"#000",)"
    R"("stroke_width":1,"corner_radius":0})";

} // namespace quorvia::test
