// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvia {

// The kind of a node. `Unknown` stands for a type text this version does not know; such a node
// keeps its text (Node::unknownTypeName) and is written back with it.
enum class NodeType : std::uint8_t {
    Page,
    Frame,
    Group,
    Rectangle,
    Ellipse,
    Polygon,
    Star,
    Vector,
    Image,
    Line,
    Text,
    Instance,
    Unknown,
};

// The type text of the file ("page", "frame", ...); empty for Unknown.
std::string_view nodeTypeName(NodeType type);
// Unknown for any text other than the twelve type names.
NodeType parseNodeType(std::string_view name);

// A two-stop linear gradient that replaces the plain fill. `angle` in degrees, clockwise.
struct FillGradient {
    std::string start = "#FFFFFF";
    std::string end = "#0D99FF";
    double angle = 90;

    bool operator==(const FillGradient&) const = default;
};

// Offsets and blur in device pixels; the defaults are the shadow a node without one is shown
// with.
struct DropShadow {
    bool enabled = false;
    double offsetX = 4;
    double offsetY = 4;
    double blur = 8;
    std::string color = "rgba(0,0,0,0.25)";

    bool operator==(const DropShadow&) const = default;
};

struct Effects {
    std::optional<DropShadow> dropShadow;

    bool operator==(const Effects&) const = default;
};

// A vector path point and its Bézier handles, relative to the node's x, y.
struct VectorPoint {
    double x = 0;
    double y = 0;
    std::optional<Point> handleIn;
    std::optional<Point> handleOut;

    bool operator==(const VectorPoint&) const = default;
};

// A member this version does not know: its key and its value as compact JSON text.
struct RawMember {
    std::string key;
    std::string json;

    bool operator==(const RawMember&) const = default;
};

// How a node was spelled in the file it came from, so that Save writes what the editor did not
// change exactly as it was read. Bookkeeping, not part of the node's value: it never makes two
// nodes unequal.
struct ReadSpelling {
    // Bit i: entry i of the field list took no value of its own JSON type from the file.
    std::uint64_t untaken = 0;
    // Members of known keys that no field took as they were, as read.
    std::vector<RawMember> kept;
    // The number a node read without a sortOrder was given.
    std::optional<double> numberedSortOrder;

    bool operator==(const ReadSpelling&) const { return true; }
};

// The member with that key, or null.
const RawMember* findRawMember(const std::vector<RawMember>& members, std::string_view key);
// Adds the member, or gives the one with that key the new value in its place: a repeated key
// keeps its first place and takes the last value, as JSON.parse does.
void setRawMember(std::vector<RawMember>& members, std::string_view key, std::string json);
void removeRawMember(std::vector<RawMember>& members, std::string_view key);

struct NodePatch;
struct InstanceOverride;
// An instance's overrides: component node id → fields that replace that node's, in document
// order, each id at most once.
using Overrides = std::vector<InstanceOverride>;

// How a field lives in a Node: always there (a plain member with a default), optional (absent
// is not written), or nullable (absent is written as JSON null).
enum class FieldPresence : std::uint8_t { Required, Optional, Nullable };

namespace detail {
template <FieldPresence P, class T> struct FieldStorageOf { using type = std::optional<T>; };
template <class T> struct FieldStorageOf<FieldPresence::Required, T> { using type = T; };
} // namespace detail
template <FieldPresence P, class T>
using FieldStorage = typename detail::FieldStorageOf<P, T>::type;

// Every node field, once: X(member, JSON key, value type, presence, default, placement). This
// list makes the Node and NodePatch members and drives reading, writing and patching; a new
// field is one line here. The order is the key order of written nodes: common fields first. A
// star's point count and a vector's path share the file key "points"; the JSON type tells them
// apart.
#define QUORVIA_NODE_FIELDS(X)                                                                     \
    X(id, "id", std::string, Required, {}, Early)                                                  \
    X(type, "type", NodeType, Required, NodeType::Unknown, Early)                                  \
    X(name, "name", std::string, Required, {}, Early)                                              \
    X(parentId, "parentId", std::string, Nullable, {}, Early)                                      \
    X(visible, "visible", bool, Required, true, Early)                                             \
    X(locked, "locked", bool, Required, false, Early)                                              \
    X(sortOrder, "sortOrder", double, Optional, {}, Early)                                         \
    X(x, "x", double, Required, 0, Early)                                                          \
    X(y, "y", double, Required, 0, Early)                                                          \
    X(rotation, "rotation", double, Required, 0, Early)                                            \
    X(opacity, "opacity", double, Required, 1, Early)                                              \
    X(colorStyleId, "colorStyleId", std::string, Optional, {}, Late)                               \
    X(textStyleId, "textStyleId", std::string, Optional, {}, Late)                                 \
    X(componentId, "componentId", std::string, Optional, {}, Late)                                 \
    X(width, "width", double, Optional, {}, Early)                                                 \
    X(height, "height", double, Optional, {}, Early)                                               \
    X(x2, "x2", double, Optional, {}, Early)                                                       \
    X(y2, "y2", double, Optional, {}, Early)                                                       \
    X(fill, "fill", std::string, Optional, {}, Early)                                              \
    X(fillGradient, "fillGradient", FillGradient, Optional, {}, Late)                              \
    X(stroke, "stroke", std::string, Optional, {}, Early)                                          \
    X(strokeWidth, "strokeWidth", double, Optional, {}, Early)                                     \
    X(cornerRadius, "cornerRadius", double, Optional, {}, Early)                                   \
    X(effects, "effects", Effects, Optional, {}, Late)                                             \
    X(sides, "sides", double, Optional, {}, Early)                                                 \
    X(starPoints, "points", double, Optional, {}, Early)                                           \
    X(innerRadiusRatio, "innerRadiusRatio", double, Optional, {}, Early)                           \
    X(pathPoints, "points", std::vector<VectorPoint>, Optional, {}, Early)                         \
    X(closed, "closed", bool, Optional, {}, Early)                                                 \
    X(src, "src", std::string, Optional, {}, Late)                                                 \
    X(naturalWidth, "naturalWidth", double, Optional, {}, Late)                                    \
    X(naturalHeight, "naturalHeight", double, Optional, {}, Late)                                  \
    X(lineStyle, "lineStyle", std::string, Optional, {}, Early)                                    \
    X(lineDash, "lineDash", std::string, Optional, {}, Late)                                       \
    X(startEndpoint, "startEndpoint", std::string, Optional, {}, Late)                             \
    X(endEndpoint, "endEndpoint", std::string, Optional, {}, Late)                                 \
    X(startAnchor, "startAnchor", std::string, Optional, {}, Late)                                 \
    X(endAnchor, "endAnchor", std::string, Optional, {}, Late)                                     \
    X(curveOffsetX, "curveOffsetX", double, Optional, {}, Early)                                   \
    X(curveOffsetY, "curveOffsetY", double, Optional, {}, Early)                                   \
    X(text, "text", std::string, Optional, {}, Early)                                              \
    X(fontSize, "fontSize", double, Optional, {}, Early)                                           \
    X(fontFamily, "fontFamily", std::string, Optional, {}, Late)                                   \
    X(fontWeight, "fontWeight", double, Optional, {}, Late)                                        \
    X(textAlign, "textAlign", std::string, Optional, {}, Late)                                     \
    X(lineHeight, "lineHeight", double, Optional, {}, Early)                                       \
    X(overrides, "overrides", Overrides, Optional, {}, Early)

#define QUORVIA_COUNT_FIELD(member, key, T, presence, init, placement) +1
inline constexpr unsigned kNodeFieldCount = 0 QUORVIA_NODE_FIELDS(QUORVIA_COUNT_FIELD);
#undef QUORVIA_COUNT_FIELD
static_assert(kNodeFieldCount <= 64, "ReadSpelling::untaken holds one bit per field");

// What a patch does to one field.
enum class PatchAction : std::uint8_t { Leave, Set, Remove };

template <class T> struct FieldChange {
    PatchAction action = PatchAction::Leave;
    T value{}; // meaningful only for Set

    void set(T v) {
        action = PatchAction::Set;
        value = std::move(v);
    }
    void remove() {
        action = PatchAction::Remove;
        value = T{};
    }
    bool isSet() const { return action == PatchAction::Set; }
    bool isRemove() const { return action == PatchAction::Remove; }
    bool isLeave() const { return action == PatchAction::Leave; }

    bool operator==(const FieldChange&) const = default;
};

// A partial update of a node: per field leave it, set it or remove it. Removing a field that
// every node has (Required in the list) puts back its default. `extra` sets keys this version
// does not know. In the file a removal is written as null.
struct NodePatch {
#define QUORVIA_PATCH_MEMBER(member, key, T, presence, init, placement) FieldChange<T> member;
    QUORVIA_NODE_FIELDS(QUORVIA_PATCH_MEMBER)
#undef QUORVIA_PATCH_MEMBER

    std::vector<RawMember> extra;

    bool operator==(const NodePatch&) const = default;
    // True when the patch changes nothing.
    bool empty() const;
};

struct InstanceOverride {
    std::string nodeId;
    NodePatch patch;

    bool operator==(const InstanceOverride&) const = default;
};

// After InstanceOverride, which must be complete where Node's optional list of them is: some
// compilers define the list's (constexpr) destructor as soon as Node is.
// One page or object of the document: a plain value, shared by pointer once built and never
// changed in place. Positions are absolute world units (a line's x, y is its start); rotation
// in degrees, clockwise, about the centre of the bounds; opacity 0..1. `parentId` is null only
// for pages. All numbers are doubles, as in the file.
struct Node {
    // Members in list order, except that `Late` ones come after the rest: the fields every
    // walk, hit test and draw reads then share the first few cache lines of a record.
#define QUORVIA_NODE_MEMBER_Early(member, T, presence, init)                                       \
    FieldStorage<FieldPresence::presence, T> member = init;
#define QUORVIA_NODE_MEMBER_Late(member, T, presence, init)
#define QUORVIA_NODE_MEMBER(member, key, T, presence, init, placement)                             \
    QUORVIA_NODE_MEMBER_##placement(member, T, presence, init)
    QUORVIA_NODE_FIELDS(QUORVIA_NODE_MEMBER)
#undef QUORVIA_NODE_MEMBER_Early
#undef QUORVIA_NODE_MEMBER_Late
#define QUORVIA_NODE_MEMBER_Early(member, T, presence, init)
#define QUORVIA_NODE_MEMBER_Late(member, T, presence, init)                                        \
    FieldStorage<FieldPresence::presence, T> member = init;
    QUORVIA_NODE_FIELDS(QUORVIA_NODE_MEMBER)
#undef QUORVIA_NODE_MEMBER_Early
#undef QUORVIA_NODE_MEMBER_Late
#undef QUORVIA_NODE_MEMBER

    // The type text when `type` is Unknown, written back in its place; empty otherwise.
    std::string unknownTypeName;
    // Keys this version does not know, in the order they were read, written back unchanged.
    std::vector<RawMember> extra;
    // Empty for a node made by the editor.
    ReadSpelling spelling;

    bool operator==(const Node&) const = default;
};

using NodePtr = std::shared_ptr<const Node>;

// Describes one entry of the field list for code that walks all fields.
template <FieldPresence P, class T, auto NodeMember, auto PatchMember> struct NodeField {
    using Value = T;
    static constexpr FieldPresence presence = P;
    std::string_view key;
    unsigned index; // position in the field list

    static auto& of(Node& node) { return node.*NodeMember; }
    static const auto& of(const Node& node) { return node.*NodeMember; }
    static auto& of(NodePatch& patch) { return patch.*PatchMember; }
    static const auto& of(const NodePatch& patch) { return patch.*PatchMember; }
};

// Calls f(field) for every entry of the field list, in order.
template <class F> void forEachNodeField(F&& f) {
    unsigned index = 0;
#define QUORVIA_VISIT_FIELD(member, key, T, presence, init, placement)                             \
    f(NodeField<FieldPresence::presence, T, &Node::member, &NodePatch::member>{key, index++});
    QUORVIA_NODE_FIELDS(QUORVIA_VISIT_FIELD)
#undef QUORVIA_VISIT_FIELD
}

// The type text as written in the file (the kept text for an Unknown type).
std::string_view typeText(const Node& node);

// The node with the patch's fields set or removed, and its extra keys set.
Node applyPatch(const Node& node, const NodePatch& patch);
// One patch with the effect of `base` followed by `over`: per field, over's change wins
// unless it leaves the field.
NodePatch mergePatch(const NodePatch& base, const NodePatch& over);

// The override for a component node id, or null.
const NodePatch* findOverride(const Overrides& overrides, std::string_view nodeId);

} // namespace quorvia
