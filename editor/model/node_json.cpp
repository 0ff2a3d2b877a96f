// SPDX-License-Identifier: MIT
#include "editor/model/node_json.h"

#include "base/number_format.h"
#include "editor/model/model.h"
#include "editor/model/node_pool.h"
#include "editor/model/record_fields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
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

// Set by the readers when what they took would not be written back as it was read: a record
// member missing or of another JSON type, a key no record field is stored under, an entry
// skipped. A caller that needs to know clears it first and keeps the outer value.
thread_local bool tLossy = false;

// Clears the flag for one read and restores the outer reader's afterwards.
class LossScope {
public:
    LossScope() : outer_(std::exchange(tLossy, false)) {}
    ~LossScope() { tLossy = outer_ || tLossy; }
    LossScope(const LossScope&) = delete;
    LossScope& operator=(const LossScope&) = delete;
    // Whether anything read in this scope was lost; the outer reader does not see it.
    bool lossy() {
        const bool lost = tLossy;
        tLossy = false;
        return lost;
    }

private:
    bool outer_;
};

// What a dynamically typed reader makes of a member of another JSON type: a number read as text
// is the text of that number, a number or a text read as a flag is its truth, a text read as a
// number is the number it spells (a font weight also takes its two keywords). False when there
// is no such reading.
bool coerceValue(std::string_view, element value, std::string& out) {
    double number = 0;
    if (!value.is_number() || value.get_double().get(number) != simdjson::SUCCESS)
        return false;
    out = formatNumber(number);
    return true;
}
bool coerceValue(std::string_view, element value, bool& out) {
    double number = 0;
    std::string_view text;
    if (value.is_number() && value.get_double().get(number) == simdjson::SUCCESS) {
        out = number != 0 && !std::isnan(number);
        return true;
    }
    if (value.get_string().get(text) == simdjson::SUCCESS) {
        out = !text.empty();
        return true;
    }
    return false;
}
bool coerceValue(std::string_view key, element value, double& out) {
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS)
        return false;
    if (key == "fontWeight" && (text == "normal" || text == "bold")) {
        out = text == "bold" ? 700 : 400;
        return true;
    }
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return false;
    const std::string spelled(text.substr(first, last - first + 1));
    char* end = nullptr;
    const double number = std::strtod(spelled.c_str(), &end);
    if (end != spelled.c_str() + spelled.size() || !std::isfinite(number))
        return false;
    out = number;
    return true;
}
template <class T> bool coerceValue(std::string_view, element, T&) {
    return false;
}

template <HasRecordFields Record> bool readValue(element value, Record& out);
bool readValue(element value, OrderedMap<NodePtr>& out);
bool readValue(element value, FillGradient& out);
bool readValue(element value, std::vector<VectorPoint>& out);
bool readValue(element value, Overrides& out);

// A member holding another JSON type takes what a dynamically typed reader would make of it,
// else keeps what it had (an optional one is emptied); either way the read is lossy.
template <class T> void readMember(std::string_view key, element value, T& member) {
    if (readValue(value, member))
        return;
    tLossy = true;
    coerceValue(key, value, member);
}
template <class T> void readMember(std::string_view key, element value, std::optional<T>& member) {
    T read{};
    if (readValue(value, read)) {
        member = std::move(read);
        return;
    }
    tLossy = true;
    if (coerceValue(key, value, read)) {
        member = std::move(read);
    } else {
        member.reset();
    }
}

template <class T> constexpr bool isOptional = false;
template <class T> constexpr bool isOptional<std::optional<T>> = true;

// The members of a JSON object into a default record, through the record's field table. A
// key no field is stored under is ignored, and a missing member that is always written keeps
// its default; both make the read lossy.
template <HasRecordFields Record>
void readFieldsInto(simdjson::dom::object object, Record& record) {
    constexpr auto& list = RecordFields<Record>::list;
    constexpr std::size_t count = std::tuple_size_v<std::remove_cvref_t<decltype(list)>>;
    static_assert(count <= 32);
    std::uint32_t seen = 0;
    for (const auto member : object) {
        const bool known = [&]<std::size_t... I>(std::index_sequence<I...>) {
            return ((std::get<I>(list).key == member.key &&
                     (readMember(member.key, member.value, record.*std::get<I>(list).member),
                      seen |= std::uint32_t{1} << I, true)) ||
                    ...);
        }
        (std::make_index_sequence<count>{});
        if (!known)
            tLossy = true;
    }
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((tLossy = tLossy ||
                   (!(seen >> I & 1) &&
                    !isOptional<std::remove_cvref_t<decltype(record.*std::get<I>(list).member)>>)),
         ...);
    }
    (std::make_index_sequence<count>{});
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

// Nothing when the value is not an object; `exact`, when given, says whether the record would
// be written back as it was read.
template <HasRecordFields Record> std::optional<Record> readRecord(element value, bool* exact) {
    LossScope scope;
    Record record;
    const bool read = readValue(value, record);
    const bool lossy = scope.lossy();
    if (exact)
        *exact = read && !lossy;
    if (!read)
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
        if (item.get_object().get(object) != simdjson::SUCCESS) {
            tLossy = true;
            continue;
        }
        readFieldsInto(object, points.emplace_back());
    }
    out = std::move(points);
    return true;
}

// Whatever the value, the map of the nodes it holds (empty for anything but an object).
bool readValue(element value, OrderedMap<NodePtr>& out) {
    if (!value.is_object())
        tLossy = true;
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
        if (!readPatchInto(member, patch)) {
            tLossy = true;
            return;
        }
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

// True when the field took the value as it is, so that writing the field gives it back.
// Otherwise the field takes what a dynamically typed reader would make of the value, or else
// its default (none, when optional).
template <class Field> bool readNodeField(std::string_view key, element value, Node& node) {
    using T = typename Field::Value;
    auto& member = Field::of(node);
    if constexpr (std::is_same_v<T, NodeType>) {
        std::string_view text;
        if (value.get_string().get(text) == simdjson::SUCCESS) {
            member = parseNodeType(text);
            node.unknownTypeName = member == NodeType::Unknown ? std::string(text) : std::string();
            return true;
        }
        member = NodeType::Unknown;
        node.unknownTypeName.clear();
        return false;
    } else {
        LossScope scope;
        T read{};
        if (readValue(value, read)) {
            member = std::move(read);
            return !scope.lossy();
        }
        scope.lossy();
        if (coerceValue(key, value, read)) {
            member = std::move(read);
        } else if constexpr (Field::presence == FieldPresence::Required) {
            member = Field::of(defaultNode());
        } else {
            member.reset();
        }
        return Field::presence == FieldPresence::Nullable && value.is_null();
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
        tLossy = true;
        change = {};
    }
}

struct FieldReader {
    bool (*node)(std::string_view key, element, Node&);
    void (*patch)(element, NodePatch&);
    std::uint64_t bit; // the field's bit in ReadSpelling::untaken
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
            slot.readers[slot.count++] = {&readNodeField<Field>, &readPatchField<Field>,
                                          std::uint64_t{1} << field.index};
            allFields_ |= std::uint64_t{1} << field.index;
        });
    }

    // One bit per field of the list.
    std::uint64_t allFields() const { return allFields_; }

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
    std::uint64_t allFields_ = 0;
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

void keepRaw(std::vector<RawMember>& members, std::string_view key, element value) {
    setRawMember(members, key, compactJson(value));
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

bool untaken(const ReadSpelling& spelling, std::string_view key) {
    const KeyReaders* found = readersByKey().find(key);
    return found && (spelling.untaken & found->readers[0].bit) != 0;
}

// What reading the node's file back would give for the fields it took nothing for: the kept
// members read again, the rest filled as a loaded node is. The fields those fills depend on
// (type, width, height) are the node's own where the file gave them. A node read without a
// sortOrder had the number it was given, when that number still stands.
Node nodeAsRead(const Node& node, bool numberStands) {
    const ReadSpelling& spelling = node.spelling;
    Node read;
    if (!untaken(spelling, "type")) {
        read.type = node.type;
        read.unknownTypeName = node.unknownTypeName;
    }
    if (!untaken(spelling, "width"))
        read.width = node.width;
    if (!untaken(spelling, "height"))
        read.height = node.height;
    thread_local simdjson::dom::parser parser;
    for (const RawMember& kept : spelling.kept) {
        element value;
        const KeyReaders* found = readersByKey().find(kept.key);
        if (!found || parser.parse(kept.json).get(value) != simdjson::SUCCESS)
            continue;
        for (std::uint8_t i = 0; i < found->count; ++i)
            found->readers[i].node(kept.key, value, read);
    }
    if (!read.sortOrder && numberStands)
        read.sortOrder = spelling.numberedSortOrder;
    fillReadDefaults(read);
    return read;
}

template <class Field> bool sameField(const Node& node, const Node& asRead) {
    if constexpr (std::is_same_v<typename Field::Value, NodeType>) {
        return typeText(node) == typeText(asRead);
    } else {
        return Field::of(node) == Field::of(asRead);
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
    ReadSpelling& spelling = node.spelling;
    spelling.untaken = readers.allFields();
    for (const auto member : object) {
        const KeyReaders* found = readers.find(member.key);
        if (!found) {
            keepRaw(node.extra, member.key, member.value);
            continue;
        }
        // A repeated key counts as read only its last time, as JSON.parse takes it.
        bool taken = false;
        for (std::uint8_t i = 0; i < found->count; ++i) {
            const FieldReader& reader = found->readers[i];
            if (reader.node(member.key, member.value, node)) {
                spelling.untaken &= ~reader.bit;
                taken = true;
            } else {
                spelling.untaken |= reader.bit;
            }
        }
        if (taken) {
            if (!spelling.kept.empty())
                removeRawMember(spelling.kept, member.key);
        } else {
            keepRaw(spelling.kept, member.key, member.value);
        }
    }
    return true;
}

void fillReadDefaults(Node& node) {
    auto fill = [](auto& field, auto value) {
        if (!field)
            field = std::move(value);
    };
    switch (node.type) {
    case NodeType::Text:
        fill(node.fontFamily, std::string("Inter, sans-serif"));
        fill(node.fontWeight, 400.0);
        fill(node.textAlign, std::string("left"));
        fill(node.lineHeight, 1.2);
        break;
    case NodeType::Polygon:
        fill(node.sides, 3.0);
        break;
    case NodeType::Star:
        fill(node.starPoints, 5.0);
        fill(node.innerRadiusRatio, kDefaultInnerRadiusRatio);
        break;
    case NodeType::Line:
        fill(node.lineStyle, std::string("straight"));
        fill(node.lineDash, std::string("solid"));
        fill(node.startEndpoint, std::string("none"));
        fill(node.endEndpoint, std::string("none"));
        break;
    case NodeType::Vector:
        fill(node.closed, false);
        fill(node.fill, std::string("#0D99FF"));
        fill(node.stroke, std::string("#000000"));
        fill(node.strokeWidth, 2.0);
        fill(node.pathPoints, std::vector<VectorPoint>{});
        break;
    case NodeType::Image:
        if (!node.naturalWidth)
            node.naturalWidth = node.width;
        if (!node.naturalHeight)
            node.naturalHeight = node.height;
        fill(node.src, std::string());
        break;
    default:
        break;
    }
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

std::optional<ColorStyle> readColorStyle(element value, bool* exact) {
    return readRecord<ColorStyle>(value, exact);
}

std::optional<TextStyle> readTextStyle(element value, bool* exact) {
    return readRecord<TextStyle>(value, exact);
}

std::optional<Camera> readCamera(element value, bool* exact) {
    return readRecord<Camera>(value, exact);
}

std::optional<Component> readComponent(element value, bool* exact) {
    return readRecord<Component>(value, exact);
}

OrderedMap<NodePtr> readNodeMap(element value) {
    OrderedMap<NodePtr> nodes;
    forEachMember(value, [&](std::string_view key, element member) {
        if (auto node = readNode(member)) {
            nodes.insertOrAssign(std::string(key), makeNode(std::move(*node)));
        } else {
            tLossy = true;
        }
    });
    return nodes;
}

// ---------------------------------------------------------------------------------------------
// Public writers

template <class Writer> void writeNumber(Writer& writer, double value) {
    writer.Number(value);
}

template <class Writer> void writeNode(Writer& writer, const Node& node, bool numberStands) {
    writer.StartObject();
    KeyClaims claims;
    const ReadSpelling& spelling = node.spelling;
    std::optional<Node> asRead; // made on first need: most fields were taken as they were
    forEachNodeField([&](auto field) {
        using Field = decltype(field);
        using T = typename Field::Value;
        const auto& member = Field::of(node);
        if (spelling.untaken >> field.index & 1) {
            // The file had the field in another form or not at all: while unchanged since,
            // write it as the file had it.
            const RawMember* kept =
                spelling.kept.empty() ? nullptr : findRawMember(spelling.kept, field.key);
            bool holdsValue = true;
            if constexpr (Field::presence != FieldPresence::Required)
                holdsValue = member.has_value();
            if (!kept && !holdsValue)
                return;
            if (!asRead)
                asRead = nodeAsRead(node, numberStands);
            if (sameField<Field>(node, *asRead)) {
                if (kept && claims.claim(field.key)) {
                    writeKey(writer, field.key);
                    writeRaw(writer, kept->json);
                }
                return;
            }
        }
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

std::string compactJsonOf(element value) {
    return compactJson(value);
}

template <class Writer> void writeRawJson(Writer& writer, const std::string& json) {
    writeRaw(writer, json);
}

std::string nodeToJson(const Node& node, JsonLayout layout) {
    return toJsonText(layout, [&](auto& writer) { writeNode(writer, node); });
}

#define QUORVIA_INSTANTIATE_WRITERS(W)                                                             \
    template void writeNumber<W>(W&, double);                                                      \
    template void writeNode<W>(W&, const Node&, bool);                                             \
    template void writeNodePatch<W>(W&, const NodePatch&);                                         \
    template void writeColorStyle<W>(W&, const ColorStyle&);                                       \
    template void writeTextStyle<W>(W&, const TextStyle&);                                         \
    template void writeCamera<W>(W&, const Camera&);                                               \
    template void writeComponent<W>(W&, const Component&);                                         \
    template void writeNodeMap<W>(W&, const OrderedMap<NodePtr>&);                                 \
    template void writeRawJson<W>(W&, const std::string&);

QUORVIA_INSTANTIATE_WRITERS(CompactJsonWriter)
QUORVIA_INSTANTIATE_WRITERS(PrettyJsonWriter)

#undef QUORVIA_INSTANTIATE_WRITERS

} // namespace quorvia
