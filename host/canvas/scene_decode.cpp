// SPDX-License-Identifier: MIT
#include "host/canvas/scene_decode.h"

#include "base/memory_tuning.h"
#include "base/number_format.h"
#include "base/padded_text.h"

#include <array>
#include <cstdint>
#include <limits>
#include <simdjson.h>
#include <span>
#include <utility>

namespace quorvia::host {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// What went wrong, and the path from the payload down to it ("nodes[3].visible").
struct Problem {
    std::string message;
    std::string path;

    // Prefixes a key to the path, joined with a dot unless the path already starts with an index.
    // Inner levels are added first, so an error at a node's visible flag builds up as "visible",
    // then "[3].visible", then "nodes[3].visible".
    Problem within(std::string_view key) && {
        path = path.empty() || path.front() == '[' ? std::string(key) + path
                                                   : std::string(key) + '.' + path;
        return std::move(*this);
    }
    // Prefixes an array index the same way: on "visible" it gives "[3].visible", on "[1]" it gives
    // "[3][1]".
    Problem withinIndex(std::size_t index) && {
        path = path.empty() || path.front() == '[' ? '[' + std::to_string(index) + ']' + path
                                                   : '[' + std::to_string(index) + "]." + path;
        return std::move(*this);
    }
};

using Result = std::expected<void, Problem>;

// Names a JSON type for error messages; a type outside the listed cases reads "an unknown value".
std::string describe(element value) {
    switch (value.type()) {
    case element_type::ARRAY:
        return "an array";
    case element_type::OBJECT:
        return "an object";
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE:
        return "a number";
    case element_type::STRING:
        return "a string";
    case element_type::BOOL:
        return "a boolean";
    case element_type::NULL_VALUE:
        return "null";
    }
    return "an unknown value";
}

// The path starts empty and each enclosing level adds itself as the error travels out; checking a
// boolean against "yes" gives "invalid type: expected a boolean, found a string".
std::unexpected<Problem> wrongType(std::string_view expected, element found) {
    return std::unexpected(Problem{
        "invalid type: expected " + std::string(expected) + ", found " + describe(found), {}});
}

// Writes the offending number back into a message: integers exactly, anything else through
// formatNumber.
std::string numberText(element value) {
    switch (value.type()) {
    case element_type::INT64:
        return std::to_string(value.get_int64().value_unsafe());
    case element_type::UINT64:
        return std::to_string(value.get_uint64().value_unsafe());
    default:
        return formatNumber(value.get_double().value_unsafe());
    }
}

// An integer field: any JSON integer within [Min, Max]; fractions and anything outside refused.
template <typename Int> Result decodeInteger(element value, Int& out, std::string_view expected) {
    switch (value.type()) {
    case element_type::INT64: {
        // Negative values fail for the unsigned type because its minimum is 0: -1 for a uint32
        // ends in "invalid value: -1, expected an unsigned 32-bit integer", and so does
        // 4294967296.
        const std::int64_t number = value.get_int64().value_unsafe();
        if (number >= std::numeric_limits<Int>::min() &&
            number <= std::numeric_limits<Int>::max()) {
            out = static_cast<Int>(number);
            return {};
        }
        break;
    }
    // simdjson gives UINT64 only to values above the int64 range, which no 32-bit type holds, and
    // DOUBLE to every number written with a fraction or exponent, 1.0 included; both are refused
    // as values rather than as types.
    case element_type::UINT64:
    case element_type::DOUBLE:
        break;
    default:
        return wrongType(expected, value);
    }
    return std::unexpected(
        Problem{"invalid value: " + numberText(value) + ", expected " + std::string(expected), {}});
}

// Any JSON number is accepted; an integer beyond 2^53 in magnitude is rounded to the nearest
// double.
Result decodeValue(element value, double& out) {
    switch (value.type()) {
    case element_type::INT64:
        out = static_cast<double>(value.get_int64().value_unsafe());
        return {};
    case element_type::UINT64:
        out = static_cast<double>(value.get_uint64().value_unsafe());
        return {};
    case element_type::DOUBLE:
        out = value.get_double().value_unsafe();
        return {};
    default:
        return wrongType("a number", value);
    }
}

Result decodeValue(element value, bool& out) {
    if (value.type() != element_type::BOOL)
        return wrongType("a boolean", value);
    out = value.get_bool().value_unsafe();
    return {};
}

Result decodeValue(element value, std::string& out) {
    if (value.type() != element_type::STRING)
        return wrongType("a string", value);
    // Copied into the std::string because the parsed view points into the parser's buffers, which
    // are freed when the decode call returns.
    out = value.get_string().value_unsafe();
    return {};
}

Result decodeValue(element value, std::int32_t& out) {
    return decodeInteger(value, out, "a signed 32-bit integer");
}

Result decodeValue(element value, std::uint32_t& out) {
    return decodeInteger(value, out, "an unsigned 32-bit integer");
}

// One name of an enumeration, as JSON spells it.
template <typename Enum> struct Name {
    // One entry of a name table: the exact, case-sensitive JSON text and the enumerator it stands
    // for.
    std::string_view text;
    Enum value;
};

// Lists the table's names for an error message, for example "`x`, `y`" for SnapAxisNames.
std::string expectedNames(auto names) {
    std::string list;
    for (const auto& name : names) {
        if (!list.empty())
            list += ", ";
        list += '`' + std::string(name.text) + '`';
    }
    return list;
}

template <typename Enum, std::size_t N>
Result decodeName(element value, Enum& out, const std::array<Name<Enum>, N>& names) {
    std::string_view text;
    // Any non-string value is a type error; names are then compared exactly, so "X" or "Line" do
    // not match.
    if (value.get(text) != simdjson::SUCCESS)
        return wrongType("a string", value);
    for (const auto& name : names) {
        if (name.text == text) {
            out = name.value;
            return {};
        }
    }
    // A hostile payload may send megabytes as a name; the message quotes only its start.
    constexpr std::size_t MaxQuoted = 64;
    if (text.size() > MaxQuoted) {
        std::size_t cut = MaxQuoted;
        // If the cut lands on a continuation byte (10xxxxxx), it steps back to the lead byte of
        // that sequence, so the quoted text ends on a whole character.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 sequence
        text = text.substr(0, cut);
    }
    // For a draft the message reads "unknown variant `arc`, expected one of `frame`, `rectangle`,
    // `ellipse`, `line`".
    return std::unexpected(Problem{"unknown variant `" + std::string(text) + "`, expected one of " +
                                       expectedNames(names),
                                   {}});
}

constexpr std::array<Name<SnapAxis>, 2> SnapAxisNames{{{"x", SnapAxis::X}, {"y", SnapAxis::Y}}};

Result decodeValue(element value, SnapAxis& out) {
    return decodeName(value, out, SnapAxisNames);
}

// Declared ahead so that the optional and vector templates and the field tables can name them
// before their definitions at the end of this namespace.
Result decodeValue(element value, Camera& out);
Result decodeValue(element value, Rect& out);
Result decodeValue(element value, SnapGuide& out);
Result decodeValue(element value, HandlePoint& out);
Result decodeValue(element value, TransformHandles& out);
Result decodeValue(element value, FillGradient& out);
Result decodeValue(element value, DraftShape& out);
Result decodeValue(element value, RenderNode& out);
Result decodeValue(element value, CanvasSyncPayload& out);

template <typename T> Result decodeValue(element value, std::optional<T>& out) {
    // JSON null clears the value; an absent key never reaches here, because decodeFields handles
    // it and leaves the default in place.
    if (value.type() == element_type::NULL_VALUE) {
        out.reset();
        return {};
    }
    // emplace first resets to a default-constructed value, so nothing from an earlier value
    // survives into the decode.
    return decodeValue(value, out.emplace());
}

template <typename T> Result decodeValue(element value, std::vector<T>& out) {
    simdjson::dom::array list;
    if (value.get(list) != simdjson::SUCCESS)
        return wrongType("an array", value);
    // The vector is rebuilt from empty, each element decoded in place into a default-constructed
    // slot; a failure adds its index, so a bad third node gives a path starting "[2]".
    out.clear();
    out.reserve(list.size());
    std::size_t index = 0;
    for (const element item : list) {
        if (auto decoded = decodeValue(item, out.emplace_back()); !decoded)
            return std::unexpected(std::move(decoded.error()).withinIndex(index));
        ++index;
    }
    return {};
}

// One listed key of a record: its name, whether it may be absent, and how to read it.
template <typename Record> struct Field {
    // optional is true only for std::optional members; decode writes the one member this key maps
    // to.
    std::string_view key;
    bool optional;
    Result (*decode)(element, Record&);
};

// Splits a pointer-to-member type into the record it belongs to and the member's type, which field
// uses to build a table entry.
template <typename> struct MemberOf;
template <typename Record, typename Value> struct MemberOf<Value Record::*> {
    using RecordType = Record;
    using ValueType = Value;
};

template <typename> constexpr bool IsOptional = false;
template <typename T> constexpr bool IsOptional<std::optional<T>> = true;

template <auto Member>
constexpr Field<typename MemberOf<decltype(Member)>::RecordType> field(std::string_view key) {
    using Record = typename MemberOf<decltype(Member)>::RecordType;
    using Value = typename MemberOf<decltype(Member)>::ValueType;
    // The lambda captures nothing, so it converts to the plain function pointer Field holds,
    // keeping the tables constexpr; whether the key may be absent follows from the member's type
    // alone.
    return {key, IsOptional<Value>,
            [](element value, Record& record) { return decodeValue(value, record.*Member); }};
}

// Size of the seen array in decodeFields; the static_assert after the tables keeps every table
// checked there within it.
constexpr std::size_t MaxFields = 16;

// Reads the listed fields of a record from an object (any order, unknown keys ignored) or from
// an array of exactly the fields in table order, after `skip` leading elements (a variant name).
template <typename Record>
Result decodeFields(element value, Record& out, std::span<const Field<Record>> fields,
                    std::string_view what, std::size_t skip = 0) {
    // The array form is positional: each element decodes as the field at the same position after
    // skip, and optional fields must still appear, as null to leave them empty.
    if (value.type() == element_type::ARRAY) {
        const simdjson::dom::array list = value.get_array().value_unsafe();
        const std::size_t expected = skip + fields.size();
        // The length must match exactly: a rectangle given as [1, 2, 3] fails with "invalid length
        // 3, expected a rectangle of 4 elements".
        if (list.size() != expected) {
            return std::unexpected(Problem{"invalid length " + std::to_string(list.size()) +
                                               ", expected " + std::string(what) + " of " +
                                               std::to_string(expected) + " elements",
                                           {}});
        }
        std::size_t index = 0;
        for (const element item : list) {
            if (index >= skip) {
                const Field<Record>& f = fields[index - skip];
                if (auto decoded = f.decode(item, out); !decoded)
                    return std::unexpected(std::move(decoded.error()).within(f.key));
            }
            ++index;
        }
        return {};
    }
    simdjson::dom::object object;
    if (value.get(object) != simdjson::SUCCESS)
        return wrongType(std::string(what) + " (an object or an array)", value);

    // seen marks which listed fields appeared, both to refuse a repeated key and to find required
    // fields left out.
    std::array<bool, MaxFields> seen{};
    std::size_t next = 0; // writers usually keep table order, so look there first
    for (const auto [key, item] : object) {
        std::size_t found = fields.size();
        // Trying the field after the last match first makes each key written in table order a
        // single comparison; any other order falls back to a linear scan.
        if (next < fields.size() && fields[next].key == key) {
            found = next;
        } else {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (fields[i].key == key) {
                    found = i;
                    break;
                }
            }
        }
        // Keys not in the table are skipped, which includes a variant's tag key such as "type",
        // since the tag is never listed among a variant's fields.
        if (found == fields.size())
            continue;
        // Only listed keys are checked for repeats; an unknown key may occur any number of times.
        if (seen[found])
            return std::unexpected(Problem{"duplicate field `" + std::string(key) + '`', {}});
        seen[found] = true;
        next = found + 1;
        if (auto decoded = fields[found].decode(item, out); !decoded)
            return std::unexpected(std::move(decoded.error()).within(key));
    }
    // Only the object form can leave fields out: an absent required one gives, for a camera,
    // "missing field `zoom`".
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!seen[i] && !fields[i].optional)
            return std::unexpected(
                Problem{"missing field `" + std::string(fields[i].key) + '`', {}});
    }
    return {};
}

// A record whose variant is named by `tagKey` in the object, or by the array's first element.
template <typename Record, typename Enum, std::size_t N>
Result decodeVariant(element value, Record& out, std::string_view tagKey,
                     const std::array<Name<Enum>, N>& names,
                     std::span<const Field<Record>> (*fieldsOf)(Enum), std::string_view what,
                     Enum Record::*tag) {
    element tagValue;
    bool hasTag = false;
    // In array form the first element is the variant name, so a line node is an array of 13
    // elements: "line" followed by the 12 line fields in table order.
    if (value.type() == element_type::ARRAY) {
        const simdjson::dom::array list = value.get_array().value_unsafe();
        if (list.size() == 0)
            return std::unexpected(Problem{"invalid length 0, expected " + std::string(what) +
                                               " with its variant name first",
                                           {}});
        tagValue = list.at(0).value_unsafe();
        hasTag = true;
    } else if (value.type() == element_type::OBJECT) {
        const simdjson::dom::object object = value.get_object().value_unsafe();
        // Every key is scanned rather than stopping at the first match, so a second tag key is
        // refused instead of being ignored.
        for (const auto [key, item] : object) {
            if (key != tagKey)
                continue;
            if (hasTag)
                return std::unexpected(
                    Problem{"duplicate field `" + std::string(tagKey) + '`', {}});
            tagValue = item;
            hasTag = true;
        }
        if (!hasTag)
            return std::unexpected(Problem{"missing field `" + std::string(tagKey) + '`', {}});
    } else {
        return wrongType(std::string(what) + " (an object or an array)", value);
    }
    Enum variant{};
    // The variant is read before the fields because it selects the field table; a bad name reports
    // the tag key, such as "type", as its path.
    if (auto named = decodeName(tagValue, variant, names); !named)
        return std::unexpected(std::move(named.error()).within(tagKey));
    // The tag is written into the record here, since decodeFields never sees it as a field.
    out.*tag = variant;
    const std::size_t skip = value.type() == element_type::ARRAY ? 1 : 0;
    return decodeFields(value, out, fieldsOf(variant), what, skip);
}

// The order of each table is the element order of the array form, so reordering entries changes
// which arrays decode.
constexpr std::array<Field<Camera>, 3> CameraFields{field<&Camera::x>("x"), field<&Camera::y>("y"),
                                                    field<&Camera::zoom>("zoom")};

constexpr std::array<Field<Rect>, 4> RectFields{field<&Rect::x>("x"), field<&Rect::y>("y"),
                                                field<&Rect::width>("width"),
                                                field<&Rect::height>("height")};

constexpr std::array<Field<SnapGuide>, 4> SnapGuideFields{
    field<&SnapGuide::axis>("axis"), field<&SnapGuide::value>("value"),
    field<&SnapGuide::from>("from"), field<&SnapGuide::to>("to")};

constexpr std::array<Field<HandlePoint>, 2> HandlePointFields{field<&HandlePoint::x>("x"),
                                                              field<&HandlePoint::y>("y")};

// rotation is the one optional handle: it may be absent or null in an object, but the array form
// needs all nine elements.
constexpr std::array<Field<TransformHandles>, 9> TransformHandlesFields{
    field<&TransformHandles::nw>("nw"),
    field<&TransformHandles::n>("n"),
    field<&TransformHandles::ne>("ne"),
    field<&TransformHandles::e>("e"),
    field<&TransformHandles::se>("se"),
    field<&TransformHandles::s>("s"),
    field<&TransformHandles::sw>("sw"),
    field<&TransformHandles::w>("w"),
    field<&TransformHandles::rotation>("rotation")};

constexpr std::array<Field<FillGradient>, 3> FillGradientFields{
    field<&FillGradient::start>("start"), field<&FillGradient::end>("end"),
    field<&FillGradient::angle>("angle")};

constexpr std::array<Name<DraftKind>, 4> DraftKindNames{{{"frame", DraftKind::Frame},
                                                         {"rectangle", DraftKind::Rectangle},
                                                         {"ellipse", DraftKind::Ellipse},
                                                         {"line", DraftKind::Line}}};

// Two tables for one struct: a line draft reads x2/y2 and leaves width/height at their defaults,
// every other kind the reverse.
constexpr std::array<Field<DraftShape>, 4> DraftBoxFields{
    field<&DraftShape::x>("x"), field<&DraftShape::y>("y"), field<&DraftShape::width>("width"),
    field<&DraftShape::height>("height")};
constexpr std::array<Field<DraftShape>, 4> DraftLineFields{
    field<&DraftShape::x>("x"), field<&DraftShape::y>("y"), field<&DraftShape::x2>("x2"),
    field<&DraftShape::y2>("y2")};

std::span<const Field<DraftShape>> draftFields(DraftKind kind) {
    return kind == DraftKind::Line ? std::span(DraftLineFields) : std::span(DraftBoxFields);
}

constexpr std::array<Name<RenderNodeType>, 5> RenderNodeTypeNames{
    {{"frame", RenderNodeType::Frame},
     {"rectangle", RenderNodeType::Rectangle},
     {"ellipse", RenderNodeType::Ellipse},
     {"line", RenderNodeType::Line},
     {"text", RenderNodeType::Text}}};

using N = RenderNode;
// Only a frame reads name; frames have no stroke, stroke width or corner radius.
constexpr std::array<Field<N>, 13> FrameFields{field<&N::id>("id"),
                                               field<&N::name>("name"),
                                               field<&N::visible>("visible"),
                                               field<&N::locked>("locked"),
                                               field<&N::sortOrder>("sort_order"),
                                               field<&N::x>("x"),
                                               field<&N::y>("y"),
                                               field<&N::width>("width"),
                                               field<&N::height>("height"),
                                               field<&N::rotation>("rotation"),
                                               field<&N::opacity>("opacity"),
                                               field<&N::fill>("fill"),
                                               field<&N::fillGradient>("fill_gradient")};
// Order matters beyond the array form: ellipses and text use prefixes of this table, so
// corner_radius must stay last and fill eleventh.
constexpr std::array<Field<N>, 15> RectangleFields{field<&N::id>("id"),
                                                   field<&N::visible>("visible"),
                                                   field<&N::locked>("locked"),
                                                   field<&N::sortOrder>("sort_order"),
                                                   field<&N::x>("x"),
                                                   field<&N::y>("y"),
                                                   field<&N::width>("width"),
                                                   field<&N::height>("height"),
                                                   field<&N::rotation>("rotation"),
                                                   field<&N::opacity>("opacity"),
                                                   field<&N::fill>("fill"),
                                                   field<&N::fillGradient>("fill_gradient"),
                                                   field<&N::stroke>("stroke"),
                                                   field<&N::strokeWidth>("stroke_width"),
                                                   field<&N::cornerRadius>("corner_radius")};
// An ellipse is a rectangle without corners.
constexpr auto EllipseFields = std::span(RectangleFields).first<14>();
// A line reads its end point as x2/y2 instead of a size, and has a stroke but no fill.
constexpr std::array<Field<N>, 12> LineFields{field<&N::id>("id"),
                                              field<&N::visible>("visible"),
                                              field<&N::locked>("locked"),
                                              field<&N::sortOrder>("sort_order"),
                                              field<&N::x>("x"),
                                              field<&N::y>("y"),
                                              field<&N::x2>("x2"),
                                              field<&N::y2>("y2"),
                                              field<&N::rotation>("rotation"),
                                              field<&N::opacity>("opacity"),
                                              field<&N::stroke>("stroke"),
                                              field<&N::strokeWidth>("stroke_width")};
// The first 11 entries end at fill, so text has no fill gradient, stroke, stroke width or corner
// radius.
constexpr auto TextFields = std::span(RectangleFields).first<11>();

std::span<const Field<RenderNode>> renderNodeFields(RenderNodeType type) {
    switch (type) {
    case RenderNodeType::Frame:
        return FrameFields;
    case RenderNodeType::Rectangle:
        return RectangleFields;
    case RenderNodeType::Ellipse:
        return EllipseFields;
    case RenderNodeType::Line:
        return LineFields;
    case RenderNodeType::Text:
        return TextFields;
    }
    // Reached only for a value outside the five enumerators; decodeVariant passes only types found
    // in RenderNodeTypeNames.
    return RectangleFields;
}

// Of these only draft, marquee, handles and selectionBounds are optional; an object missing any
// other key is refused, so every sync carries the whole mirror.
constexpr std::array<Field<CanvasSyncPayload>, 13> PayloadFields{
    field<&CanvasSyncPayload::nodes>("nodes"),
    field<&CanvasSyncPayload::camera>("camera"),
    field<&CanvasSyncPayload::viewport>("viewport"),
    field<&CanvasSyncPayload::selectedIds>("selectedIds"),
    field<&CanvasSyncPayload::draft>("draft"),
    field<&CanvasSyncPayload::marquee>("marquee"),
    field<&CanvasSyncPayload::snapGuides>("snapGuides"),
    field<&CanvasSyncPayload::showPixelGrid>("showPixelGrid"),
    field<&CanvasSyncPayload::showHandles>("showHandles"),
    field<&CanvasSyncPayload::handles>("handles"),
    field<&CanvasSyncPayload::selectionBounds>("selectionBounds"),
    field<&CanvasSyncPayload::windowWidth>("windowWidth"),
    field<&CanvasSyncPayload::windowHeight>("windowHeight")};

// RectangleFields, at 15 entries, is the largest table; each table must fit the seen array in
// decodeFields.
static_assert(PayloadFields.size() <= MaxFields && RectangleFields.size() <= MaxFields);

Result decodeValue(element value, Camera& out) {
    return decodeFields<Camera>(value, out, CameraFields, "a camera");
}
Result decodeValue(element value, Rect& out) {
    return decodeFields<Rect>(value, out, RectFields, "a rectangle");
}
Result decodeValue(element value, SnapGuide& out) {
    return decodeFields<SnapGuide>(value, out, SnapGuideFields, "a snap guide");
}
Result decodeValue(element value, HandlePoint& out) {
    return decodeFields<HandlePoint>(value, out, HandlePointFields, "a handle point");
}
Result decodeValue(element value, TransformHandles& out) {
    return decodeFields<TransformHandles>(value, out, TransformHandlesFields, "transform handles");
}
Result decodeValue(element value, FillGradient& out) {
    return decodeFields<FillGradient>(value, out, FillGradientFields, "a fill gradient");
}
// Drafts are tagged by "kind" and render nodes by "type"; both accept either the object or the
// array form.
Result decodeValue(element value, DraftShape& out) {
    return decodeVariant(value, out, "kind", DraftKindNames, &draftFields, "a draft shape",
                         &DraftShape::kind);
}
Result decodeValue(element value, RenderNode& out) {
    return decodeVariant(value, out, "type", RenderNodeTypeNames, &renderNodeFields,
                         "a render node", &RenderNode::type);
}
Result decodeValue(element value, CanvasSyncPayload& out) {
    return decodeFields<CanvasSyncPayload>(value, out, PayloadFields, "a canvas payload");
}

} // namespace

namespace {

// 1 MiB: texts at least this long take the huge-page copy in parseRoot; shorter ones are left to
// the parser.
constexpr std::size_t LargeTextBytes = std::size_t{1} << 20;

// A payload of 100,000 nodes is some 25 MB, and the parser's buffers several times that, all
// fresh memory: faulted in 4 KB at a time they cost more than the parse. So a large text goes
// to padded huge-page memory, and the buffers are allocated at the sizes the parser asks for
// and advised as huge pages before anything touches them.
void prepareParser(simdjson::dom::parser& parser, std::size_t size) {
    // Both allocations are made for the text's size before parsing, so the ranges advised below
    // cover buffers nothing has written to yet; if either fails, nothing is advised.
    if (parser.allocate(size) != simdjson::SUCCESS ||
        parser.doc.allocate(size) != simdjson::SUCCESS)
        return; // the parse reports it
    // Each advised length is computed from the same size the buffers were allocated for, one range
    // per buffer: the tape, the string buffer and the structural indexes.
    adviseHugePages(parser.doc.tape.get(), roundUp(size + 3, 64) * sizeof(std::uint64_t));
    adviseHugePages(parser.doc.string_buf.get(),
                    roundUp(5 * size / 3 + simdjson::SIMDJSON_PADDING, 64));
    adviseHugePages(parser.implementation->structural_indexes.get(),
                    (roundUp(size, 64) + 2 + 7) * sizeof(std::uint32_t));
}

} // namespace

namespace {

// The root of `json`, parsed by `parser`. A large text is first copied into `padded` (huge-page
// memory, which the parser reads far faster than fresh heap pages); both must outlive the root.
std::expected<element, std::string> parseRoot(simdjson::dom::parser& parser, PaddedText& padded,
                                              std::string_view json) {
    static_assert(PaddedText::Padding >= simdjson::SIMDJSON_PADDING);
    bool isPadded = false;
    // At 1 MiB or more the text is copied once into padded memory and the parser's buffers are
    // prepared for that size; a 500 KB text skips both.
    if (json.size() >= LargeTextBytes) {
        padded = PaddedText::copyOf(json);
        json = padded.view();
        isPadded = true;
        prepareParser(parser, json.size());
    }
    element root;
    // The third argument lets simdjson copy an unpadded text into a padded buffer of its own; the
    // PaddedText copy already carries the padding, as the static_assert above guarantees, so it is
    // parsed in place.
    if (const auto error = parser.parse(json.data(), json.size(), !isPadded).get(root))
        return std::unexpected(std::string("invalid JSON: ") + simdjson::error_message(error));
    return root;
}

// Errors with a path read, for example, "invalid type: expected a boolean, found a string at
// `nodes[3].visible`"; a problem at the root has no path and returns the message alone.
std::expected<CanvasSyncPayload, std::string> decodePayload(element value) {
    CanvasSyncPayload payload;
    if (auto decoded = decodeValue(value, payload); !decoded) {
        Problem& problem = decoded.error();
        if (problem.path.empty())
            return std::unexpected(std::move(problem.message));
        return std::unexpected(problem.message + " at `" + problem.path + '`');
    }
    return payload;
}

} // namespace

std::expected<CanvasSyncPayload, std::string> decodeCanvasSyncPayload(std::string_view json) {
    // A fresh parser per call: its buffers and the padded copy are freed when the call returns,
    // after the payload has been copied out into plain values.
    simdjson::dom::parser parser;
    PaddedText padded;
    const auto root = parseRoot(parser, padded, json);
    if (!root)
        return std::unexpected(root.error());
    return decodePayload(*root);
}

std::expected<CanvasSyncPayload, SyncArgsError> decodeCanvasSyncArgs(std::string_view json) {
    // missingPayload is false for every error except the absent key, which the caller turns into
    // its own missing-key message.
    const auto invalid = [](std::string problem) {
        return std::unexpected(SyncArgsError{false, std::move(problem)});
    };
    simdjson::dom::parser parser;
    PaddedText padded;
    const auto root = parseRoot(parser, padded, json);
    if (!root)
        return invalid(root.error());
    simdjson::dom::object args;
    // The body must be an argument object; any other JSON value is refused with the type-error
    // wording, for example "invalid type: expected an object, found an array".
    if (root->get(args))
        return invalid(wrongType("an object", *root).error().message);
    element payload;
    // An absent payload key carries no text, only the flag.
    if (args.at_key("payload").get(payload))
        return std::unexpected(SyncArgsError{true, {}});
    auto decoded = decodePayload(payload);
    if (!decoded)
        return invalid(std::move(decoded.error()));
    return std::move(*decoded);
}

} // namespace quorvia::host
