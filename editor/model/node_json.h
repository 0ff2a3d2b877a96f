// SPDX-License-Identifier: MIT
#pragma once

#include "base/json_writer.h"
#include "editor/model/document.h"
#include "editor/model/node.h"

#include <cstdint>
#include <optional>
#include <string>

namespace simdjson::dom {
class element;
} // namespace simdjson::dom

namespace quorvia {

// JSON of the document's records. Reading takes parsed simdjson values and never fails on
// content: a known node field holding another JSON type takes what a dynamically typed reader
// would make of it (else it is absent, or its default for a field every node has), keys this
// version does not know are kept. A node remembers the fields it was read without and the
// members of other types, and is written back so while those fields are unchanged. Writing
// drives a JsonWriter straight from the records, numbers through the one number writer, absent
// fields left out.

// Compact output (the clipboard) and two-space indented output (the file).
using CompactJsonWriter = JsonWriter<JsonLayout::Compact>;
using PrettyJsonWriter = JsonWriter<JsonLayout::Pretty>;

// Runs write(writer) on a writer of the given layout and returns the text.
template <class WriteFn> std::string toJsonText(JsonLayout layout, WriteFn&& write) {
    TextBuffer buffer;
    if (layout == JsonLayout::Pretty) {
        PrettyJsonWriter writer(buffer);
        write(writer);
    } else {
        CompactJsonWriter writer(buffer);
        write(writer);
    }
    return std::string(buffer.view());
}

// Each reader gives nothing when the value is not a JSON object.
std::optional<Node> readNode(simdjson::dom::element value);
// The same into a node made by the caller, which must be a default Node; false, and the node
// untouched, when the value is not an object.
bool readNodeInto(simdjson::dom::element value, Node& node);
// The fields a node read from a file must have for its type, where the file lacked them.
void fillReadDefaults(Node& node);
// A JSON null marks a removed field; a field with any other wrong type is left alone.
std::optional<NodePatch> readNodePatch(simdjson::dom::element value);
// The record readers below set `exact`, when given, to whether writing the record gives back
// the value as it was: every member there, of its own JSON type, and no other keys.
std::optional<ColorStyle> readColorStyle(simdjson::dom::element value, bool* exact = nullptr);
// Missing fields take the defaults of a new text style.
std::optional<TextStyle> readTextStyle(simdjson::dom::element value, bool* exact = nullptr);
std::optional<Camera> readCamera(simdjson::dom::element value, bool* exact = nullptr);
std::optional<Component> readComponent(simdjson::dom::element value, bool* exact = nullptr);
// An object of id → node, keyed and ordered as in the text; members that are not objects are
// skipped, and a repeated key replaces the earlier value in its place.
OrderedMap<NodePtr> readNodeMap(simdjson::dom::element value);

// Writers; defined for CompactJsonWriter and PrettyJsonWriter.
template <class Writer> void writeNumber(Writer& writer, double value);
// A node read from a file without a usable sortOrder leaves it out again only where the caller
// says the number it was given still stands (see writeDocumentText).
template <class Writer> void writeNode(Writer& writer, const Node& node, bool numberStands = false);
template <class Writer> void writeNodePatch(Writer& writer, const NodePatch& patch);
template <class Writer> void writeColorStyle(Writer& writer, const ColorStyle& style);
template <class Writer> void writeTextStyle(Writer& writer, const TextStyle& style);
template <class Writer> void writeCamera(Writer& writer, const Camera& camera);
template <class Writer> void writeComponent(Writer& writer, const Component& component);
// An object of id → node in map order (null entries are left out).
template <class Writer> void writeNodeMap(Writer& writer, const OrderedMap<NodePtr>& nodes);

// A parsed value as compact JSON text, and such a text written back through a writer.
std::string compactJsonOf(simdjson::dom::element value);
template <class Writer> void writeRawJson(Writer& writer, const std::string& json);

// One node as JSON text.
std::string nodeToJson(const Node& node, JsonLayout layout);

} // namespace quorvia
