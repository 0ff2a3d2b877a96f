// SPDX-License-Identifier: MIT
#include "editor/model/node_json.h"

#include "base/number_format.h"
#include "editor/model/node_pool.h"
#include "editor/model/record_fields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <rapidjson/reader.h>
#include <simdjson.h>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace quorvia {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// ---------------------------------------------------------------------------------------------
// Reading

template <class F> void forEachMember(element value, F&& f) {
    simdjson::dom::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS)
        return;
    for (const auto member : object)
        f(member.key, member.value);
}

bool readValue(element value, std::string& out) {
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS)
        return false;
    out.assign(text);
    return true;
}

bool readValue(element value, double& out) {
    switch (value.type()) {
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE:
        break;
    default:
        return false;
    }
    double number = 0;
    if (value.get_double().get(number) != simdjson::SUCCESS || !std::isfinite(number))
        return false;
    out = number;
    return true;
}

bool readValue(element value, bool& out) {
    return value.get_bool().get(out) == simdjson::SUCCESS;
}

template <HasRecordFields Record> bool readValue(element value, Record& out);
bool readValue(element value, OrderedMap<NodePtr>& out);
bool readValue(element value, FillGradient& out);
bool readValue(element value, std::vector<VectorPoint>& out);
bool readValue(element value, Overrides& out);

// A member holding the wrong JSON type keeps what it had; an optional one is emptied instead.
template <class T> void readMember(element value, T& member) {
    readValue(value, member);
}
template <class T> void readMember(element value, std::optional<T>& member) {
    T read{};
    if (readValue(value, read)) {
        member = std::move(read);
    } else {
        member.reset();
    }
}

// The members of a JSON object into a default record, through the record's field table;
// unknown keys are ignored.
template <HasRecordFields Record>
void readFieldsInto(simdjson::dom::object object, Record& record) {
    for (const auto member : object) {
        std::apply(
            [&](const auto&... field) {
                (void)((field.key == member.key &&
                        (readMember(member.value, record.*field.member), true)) ||
                       ...);
            },
            RecordFields<Record>::list);
    }
}

template <HasRecordFields Record> bool readValue(element value, Record& out) {
    simdjson::dom::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS)
        return false;
    Record record;
    readFieldsInto(object, record);
    out = std::move(record);
    return true;
}

template <HasRecordFields Record> std::optional<Record> readRecord(element value) {
    Record record;
    if (!readValue(value, record))
        return std::nullopt;
    return record;
}

// An empty object means no gradient.
bool readValue(element value, FillGradient& out) {
    simdjson::dom::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS || object.size() == 0)
        return false;
    FillGradient gradient;
    readFieldsInto(object, gradient);
    out = std::move(gradient);
    return true;
}

// Entries that are not objects are skipped.
bool readValue(element value, std::vector<VectorPoint>& out) {
    simdjson::dom::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS)
        return false;
    std::vector<VectorPoint> points;
    for (const element item : array) {
        simdjson::dom::object object;
        if (item.get_object().get(object) != simdjson::SUCCESS)
            continue;
        readFieldsInto(object, points.emplace_back());
    }
    out = std::move(points);
    return true;
}

// Whatever the value, the map of the nodes it holds (empty for anything but an object).
bool readValue(element value, OrderedMap<NodePtr>& out) {
    out = readNodeMap(value);
    return true;
}

bool readPatchInto(element value, NodePatch& patch);

bool readValue(element value, Overrides& out) {
    if (!value.is_object())
        return false;
    Overrides overrides;
    forEachMember(value, [&](std::string_view key, element member) {
        NodePatch patch;
        if (!readPatchInto(member, patch))
            return;
        const auto found = std::find_if(overrides.begin(), overrides.end(),
                                        [&](const InstanceOverride& o) { return o.nodeId == key; });
        if (found != overrides.end()) {
            found->patch = std::move(patch);
        } else {
            overrides.push_back({std::string(key), std::move(patch)});
        }
    });
    out = std::move(overrides);
    return true;
}

const Node& defaultNode() {
    static const Node defaults{};
    return defaults;
}

template <class Field> void readNodeField(element value, Node& node) {
    using T = typename Field::Value;
    auto& member = Field::of(node);
    if constexpr (std::is_same_v<T, NodeType>) {
        std::string_view text;
        if (value.get_string().get(text) == simdjson::SUCCESS) {
            member = parseNodeType(text);
            node.unknownTypeName = member == NodeType::Unknown ? std::string(text) : std::string();
        } else {
            member = NodeType::Unknown;
            node.unknownTypeName.clear();
        }
    } else if constexpr (Field::presence == FieldPresence::Required) {
        if (!readValue(value, member))
            member = Field::of(defaultNode());
    } else {
        readMember(value, member);
    }
}

template <class Field> void readPatchField(element value, NodePatch& patch) {
    using T = typename Field::Value;
    auto& change = Field::of(patch);
    if (value.is_null()) {
        change.remove();
        return;
    }
    T read{};
    bool ok = false;
    if constexpr (std::is_same_v<T, NodeType>) {
        // A patch cannot carry the text of an unknown type; such a change is dropped.
        std::string_view text;
        ok = value.get_string().get(text) == simdjson::SUCCESS;
        read = ok ? parseNodeType(text) : NodeType::Unknown;
        ok = ok && read != NodeType::Unknown;
    } else {
        ok = readValue(value, read);
    }
    if (ok) {
        change.set(std::move(read));
    } else {
        change = {};
    }
}

struct FieldReader {
    void (*node)(element, Node&);
    void (*patch)(element, NodePatch&);
};

// The readers of the fields stored under one key: one, or two for "points".
struct KeyReaders {
    std::string_view key;
    std::array<FieldReader, 2> readers{};
    std::uint8_t count = 0;
};

// Known keys → their readers: an open-addressing table with room to spare, so that a lookup,
// done for every member of every node read, is one short hash and mostly one comparison.
class ReaderTable {
public:
    ReaderTable() {
        forEachNodeField([&](auto field) {
            using Field = decltype(field);
            KeyReaders& slot = slotFor(field.key);
            if (slot.count == slot.readers.size())
                throw std::logic_error("too many node fields share a JSON key");
            slot.key = field.key;
            slot.readers[slot.count++] = {&readNodeField<Field>, &readPatchField<Field>};
        });
    }

    // Null for a key no field is stored under.
    const KeyReaders* find(std::string_view key) const {
        for (std::size_t i = hashOf(key);; i = (i + 1) & Mask) {
            const KeyReaders& slot = slots_[i];
            if (slot.count == 0)
                return nullptr;
            if (slot.key == key)
                return &slot;
        }
    }

private:
    static constexpr std::size_t Size = 256; // a power of two, several times the key count
    static constexpr std::size_t Mask = Size - 1;

    static std::size_t hashOf(std::string_view key) {
        std::uint32_t hash = 2166136261u; // FNV-1a
        for (const char c : key)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return hash & Mask;
    }

    KeyReaders& slotFor(std::string_view key) {
        for (std::size_t i = hashOf(key);; i = (i + 1) & Mask) {
            if (slots_[i].count == 0 || slots_[i].key == key)
                return slots_[i];
        }
    }

    std::array<KeyReaders, Size> slots_{};
};

const ReaderTable& readersByKey() {
    static const ReaderTable table;
    return table;
}

bool isKnownKey(std::string_view key) {
    return readersByKey().find(key) != nullptr;
}

template <class Writer> void writeElement(Writer& writer, element value);

std::string compactJson(element value) {
    return toJsonText(JsonLayout::Compact, [&](auto& writer) { writeElement(writer, value); });
}

// A repeated key keeps its first place and takes the last value, as JSON.parse does.
void keepRaw(std::vector<RawMember>& extra, std::string_view key, element value) {
    auto json = compactJson(value);
    const auto found =
        std::find_if(extra.begin(), extra.end(), [&](const RawMember& m) { return m.key == key; });
    if (found != extra.end()) {
        found->json = std::move(json);
    } else {
        extra.push_back({std::string(key), std::move(json)});
    }
}

bool readPatchInto(element value, NodePatch& patch) {
    if (!value.is_object())
        return false;
    const auto& readers = readersByKey();
    forEachMember(value, [&](std::string_view key, element member) {
        const KeyReaders* found = readers.find(key);
        if (!found) {
            keepRaw(patch.extra, key, member);
            return;
        }
        for (std::uint8_t i = 0; i < found->count; ++i)
            found->readers[i].patch(member, patch);
    });
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

template <class Writer> void writeKey(Writer& writer, std::string_view key) {
    writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
}

template <class Writer> void writeString(Writer& writer, std::string_view text) {
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

// Re-emits JSON text through a writer, so kept values follow the writer's layout. Numbers
// pass through as written (they came from formatNumber when the value was read).
template <class Writer>
struct Relay : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Relay<Writer>> {
    explicit Relay(Writer& w) : writer(w) {}
    bool Null() { return writer.Null(); }
    bool Bool(bool b) { return writer.Bool(b); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        return writer.RawValue(text, length, rapidjson::kNumberType);
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        return writer.String(text, length);
    }
    bool StartObject() { return writer.StartObject(); }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        return writer.Key(text, length);
    }
    bool EndObject(rapidjson::SizeType count) { return writer.EndObject(count); }
    bool StartArray() { return writer.StartArray(); }
    bool EndArray(rapidjson::SizeType count) { return writer.EndArray(count); }

    Writer& writer;
};

constexpr unsigned kRawParseFlags = rapidjson::kParseNumbersAsStringsFlag;

bool isValidJson(const std::string& json) {
    rapidjson::Reader reader;
    rapidjson::StringStream stream(json.c_str());
    rapidjson::BaseReaderHandler<> ignore;
    return !reader.Parse<kRawParseFlags>(stream, ignore).IsError();
}

template <class Writer> void writeRaw(Writer& writer, const std::string& json) {
    rapidjson::Reader reader;
    rapidjson::StringStream stream(json.c_str());
    Relay<Writer> relay(writer);
    reader.Parse<kRawParseFlags>(stream, relay);
}

template <class Writer> void writeElement(Writer& writer, element value) {
    switch (value.type()) {
    case element_type::ARRAY: {
        writer.StartArray();
        simdjson::dom::array array;
        if (value.get_array().get(array) == simdjson::SUCCESS) {
            for (const element item : array)
                writeElement(writer, item);
        }
        writer.EndArray();
        break;
    }
    case element_type::OBJECT:
        writer.StartObject();
        forEachMember(value, [&](std::string_view key, element member) {
            writeKey(writer, key);
            writeElement(writer, member);
        });
        writer.EndObject();
        break;
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE: {
        double number = 0;
        if (value.get_double().get(number) != simdjson::SUCCESS)
            number = 0;
        writeNumber(writer, number);
        break;
    }
    case element_type::STRING: {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            text = {};
        writeString(writer, text);
        break;
    }
    case element_type::BOOL: {
        bool flag = false;
        if (value.get_bool().get(flag) != simdjson::SUCCESS)
            flag = false;
        writer.Bool(flag);
        break;
    }
    case element_type::NULL_VALUE:
        writer.Null();
        break;
    }
}

template <class Writer> void writeValue(Writer& writer, const std::string& text) {
    writeString(writer, text);
}
template <class Writer> void writeValue(Writer& writer, double number) {
    writeNumber(writer, number);
}
template <class Writer> void writeValue(Writer& writer, bool flag) {
    writer.Bool(flag);
}
template <class Writer> void writeValue(Writer& writer, const OrderedMap<NodePtr>& nodes) {
    writeNodeMap(writer, nodes);
}
template <class Writer, HasRecordFields Record>
void writeValue(Writer& writer, const Record& record);

template <class Writer, class T>
void writeMember(Writer& writer, std::string_view key, const T& member) {
    writeKey(writer, key);
    writeValue(writer, member);
}
template <class Writer, class T>
void writeMember(Writer& writer, std::string_view key, const std::optional<T>& member) {
    if (member)
        writeMember(writer, key, *member);
}

// A record as an object, its fields in table order.
template <class Writer, HasRecordFields Record>
void writeValue(Writer& writer, const Record& record) {
    writer.StartObject();
    forEachRecordField<Record>(
        [&](const auto& field) { writeMember(writer, field.key, record.*field.member); });
    writer.EndObject();
}

template <class Writer> void writeValue(Writer& writer, const std::vector<VectorPoint>& points) {
    writer.StartArray();
    for (const auto& point : points)
        writeValue(writer, point);
    writer.EndArray();
}
template <class Writer> void writeValue(Writer& writer, const Overrides& overrides) {
    writer.StartObject();
    std::unordered_set<std::string_view> seen;
    for (const auto& entry : overrides) {
        if (!seen.insert(entry.nodeId).second)
            continue;
        writeKey(writer, entry.nodeId);
        writeNodePatch(writer, entry.patch);
    }
    writer.EndObject();
}

// Keys that more than one field is stored under: only one of those fields may be written.
// There are very few such keys, so a node keeps its claims in place without allocating.
class KeyClaims {
public:
    bool claim(std::string_view key) {
        const auto& shared = sharedKeys();
        const auto found = std::find(shared.begin(), shared.end(), key);
        if (found == shared.end())
            return true;
        const auto bit = std::uint64_t{1} << static_cast<unsigned>(found - shared.begin());
        if (claimed_ & bit)
            return false;
        claimed_ |= bit;
        return true;
    }

private:
    static const std::vector<std::string_view>& sharedKeys() {
        static const auto keys = [] {
            std::vector<std::string_view> seen;
            std::vector<std::string_view> shared;
            forEachNodeField([&](auto field) {
                if (std::find(seen.begin(), seen.end(), field.key) == seen.end()) {
                    seen.push_back(field.key);
                } else if (std::find(shared.begin(), shared.end(), field.key) == shared.end()) {
                    shared.push_back(field.key);
                }
            });
            // One bit per shared key below.
            if (shared.size() > 64)
                throw std::logic_error("too many node fields share a JSON key");
            return shared;
        }();
        return keys;
    }

    std::uint64_t claimed_ = 0;
};

template <class Writer> void writeExtra(Writer& writer, const std::vector<RawMember>& extra) {
    for (std::size_t i = 0; i < extra.size(); ++i) {
        const auto& member = extra[i];
        const bool repeated =
            std::any_of(extra.begin(), extra.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const RawMember& m) { return m.key == member.key; });
        if (repeated || isKnownKey(member.key) || !isValidJson(member.json))
            continue;
        writeKey(writer, member.key);
        writeRaw(writer, member.json);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Public readers

bool readNodeInto(element value, Node& node) {
    simdjson::dom::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS)
        return false;
    const auto& readers = readersByKey();
    for (const auto member : object) {
        const KeyReaders* found = readers.find(member.key);
        if (!found) {
            keepRaw(node.extra, member.key, member.value);
            continue;
        }
        for (std::uint8_t i = 0; i < found->count; ++i)
            found->readers[i].node(member.value, node);
    }
    return true;
}

std::optional<Node> readNode(element value) {
    Node node;
    if (!readNodeInto(value, node))
        return std::nullopt;
    return node;
}

std::optional<NodePatch> readNodePatch(element value) {
    NodePatch patch;
    if (!readPatchInto(value, patch))
        return std::nullopt;
    return patch;
}

std::optional<ColorStyle> readColorStyle(element value) {
    return readRecord<ColorStyle>(value);
}

std::optional<TextStyle> readTextStyle(element value) {
    return readRecord<TextStyle>(value);
}

std::optional<Camera> readCamera(element value) {
    return readRecord<Camera>(value);
}

std::optional<Component> readComponent(element value) {
    return readRecord<Component>(value);
}

OrderedMap<NodePtr> readNodeMap(element value) {
    OrderedMap<NodePtr> nodes;
    forEachMember(value, [&](std::string_view key, element member) {
        if (auto node = readNode(member)) {
            nodes.insertOrAssign(std::string(key), makeNode(std::move(*node)));
        }
    });
    return nodes;
}

// ---------------------------------------------------------------------------------------------
// Public writers

template <class Writer> void writeNumber(Writer& writer, double value) {
    writer.Number(value);
}

template <class Writer> void writeNode(Writer& writer, const Node& node) {
    writer.StartObject();
    KeyClaims claims;
    forEachNodeField([&](auto field) {
        using Field = decltype(field);
        using T = typename Field::Value;
        const auto& member = Field::of(node);
        if constexpr (std::is_same_v<T, NodeType>) {
            writeKey(writer, field.key);
            writeString(writer, typeText(node));
        } else if constexpr (Field::presence == FieldPresence::Required) {
            writeKey(writer, field.key);
            writeValue(writer, member);
        } else {
            if (member) {
                if (!claims.claim(field.key))
                    return;
                writeKey(writer, field.key);
                writeValue(writer, *member);
            } else if (Field::presence == FieldPresence::Nullable) {
                writeKey(writer, field.key);
                writer.Null();
            }
        }
    });
    writeExtra(writer, node.extra);
    writer.EndObject();
}

template <class Writer> void writeNodePatch(Writer& writer, const NodePatch& patch) {
    writer.StartObject();
    KeyClaims claims;
    forEachNodeField([&](auto field) {
        using T = typename decltype(field)::Value;
        const auto& change = field.of(patch);
        if (change.isLeave() || !claims.claim(field.key))
            return;
        if constexpr (std::is_same_v<T, NodeType>) {
            if (change.isSet() && change.value == NodeType::Unknown)
                return;
        }
        writeKey(writer, field.key);
        if (change.isRemove()) {
            writer.Null();
        } else if constexpr (std::is_same_v<T, NodeType>) {
            writeString(writer, nodeTypeName(change.value));
        } else {
            writeValue(writer, change.value);
        }
    });
    writeExtra(writer, patch.extra);
    writer.EndObject();
}

template <class Writer> void writeColorStyle(Writer& writer, const ColorStyle& style) {
    writeValue(writer, style);
}

template <class Writer> void writeTextStyle(Writer& writer, const TextStyle& style) {
    writeValue(writer, style);
}

template <class Writer> void writeCamera(Writer& writer, const Camera& camera) {
    writeValue(writer, camera);
}

template <class Writer> void writeComponent(Writer& writer, const Component& component) {
    writeValue(writer, component);
}

template <class Writer> void writeNodeMap(Writer& writer, const OrderedMap<NodePtr>& nodes) {
    writer.StartObject();
    for (const auto& [id, node] : nodes) {
        if (!node)
            continue;
        writeKey(writer, id);
        writeNode(writer, *node);
    }
    writer.EndObject();
}

std::string nodeToJson(const Node& node, JsonLayout layout) {
    return toJsonText(layout, [&](auto& writer) { writeNode(writer, node); });
}

#define QUORVIA_INSTANTIATE_WRITERS(W)                                                             \
    template void writeNumber<W>(W&, double);                                                      \
    template void writeNode<W>(W&, const Node&);                                                   \
    template void writeNodePatch<W>(W&, const NodePatch&);                                         \
    template void writeColorStyle<W>(W&, const ColorStyle&);                                       \
    template void writeTextStyle<W>(W&, const TextStyle&);                                         \
    template void writeCamera<W>(W&, const Camera&);                                               \
    template void writeComponent<W>(W&, const Component&);                                         \
    template void writeNodeMap<W>(W&, const OrderedMap<NodePtr>&);

QUORVIA_INSTANTIATE_WRITERS(CompactJsonWriter)
QUORVIA_INSTANTIATE_WRITERS(PrettyJsonWriter)

#undef QUORVIA_INSTANTIATE_WRITERS

} // namespace quorvia
