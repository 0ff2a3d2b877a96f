// SPDX-License-Identifier: MIT
#include "editor/model/node.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quorvia {
namespace {

// This one table serves both directions of the mapping, each by a linear scan. Unknown has no
// entry, so it has no name.
constexpr std::array<std::pair<NodeType, std::string_view>, 12> kTypeNames{{
    {NodeType::Page, "page"},
    {NodeType::Frame, "frame"},
    {NodeType::Group, "group"},
    {NodeType::Rectangle, "rectangle"},
    {NodeType::Ellipse, "ellipse"},
    {NodeType::Polygon, "polygon"},
    {NodeType::Star, "star"},
    {NodeType::Vector, "vector"},
    {NodeType::Image, "image"},
    {NodeType::Line, "line"},
    {NodeType::Text, "text"},
    {NodeType::Instance, "instance"},
}};

// Replaces the value of an existing key in place, keeping its position; otherwise the member is
// appended. A repeated key therefore keeps its first place.
void setExtra(std::vector<RawMember>& extra, const RawMember& member) {
    const auto found = std::find_if(extra.begin(), extra.end(),
                                    [&](const RawMember& m) { return m.key == member.key; });
    if (found != extra.end()) {
        found->json = member.json;
    } else {
        extra.push_back(member);
    }
}

} // namespace

std::string_view nodeTypeName(NodeType type) {
    for (const auto& [value, name] : kTypeNames) {
        if (value == type)
            return name;
    }
    // This is reached only for Unknown, or for a value outside the table.
    return {};
}

NodeType parseNodeType(std::string_view name) {
    for (const auto& [value, text] : kTypeNames) {
        if (text == name)
            return value;
    }
    return NodeType::Unknown;
}

// The view points into the node's own string or into the static table, so it lives as long as the
// node does.
std::string_view typeText(const Node& node) {
    return node.type == NodeType::Unknown ? std::string_view(node.unknownTypeName)
                                          : nodeTypeName(node.type);
}

bool NodePatch::empty() const {
    bool changes = !extra.empty();
    // Once one field or extra key changes, the || stops testing the rest.
    forEachNodeField([&](auto field) { changes = changes || !field.of(*this).isLeave(); });
    return !changes;
}

Node applyPatch(const Node& node, const NodePatch& patch) {
    // Remove restores these values: a Required field gets its list default (visible true, opacity
    // 1), and an optional one becomes empty.
    static const Node defaults{};
    // Starting from a copy keeps the node's unknownTypeName, extra and spelling unless the patch
    // touches them.
    Node result = node;
    forEachNodeField([&](auto field) {
        const auto& change = field.of(patch);
        auto& member = field.of(result);
        if (change.isSet()) {
            member = change.value;
        } else if (change.isRemove()) {
            member = field.of(defaults);
        }
    });
    // A known type replaces the kept text of an unknown one.
    if (!patch.type.isLeave() && result.type != NodeType::Unknown)
        result.unknownTypeName.clear();
    for (const auto& member : patch.extra)
        setExtra(result.extra, member);
    return result;
}

NodePatch mergePatch(const NodePatch& base, const NodePatch& over) {
    NodePatch result = base;
    // Set or Remove in `over` replaces base's change; Leave keeps it. So base setting x = 5
    // followed by over removing x merges to a removal of x.
    forEachNodeField([&](auto field) {
        const auto& change = field.of(over);
        if (!change.isLeave())
            field.of(result) = change;
    });
    // Base's extra keys keep their places, and over's value wins for a key both patches set.
    for (const auto& member : over.extra)
        setExtra(result.extra, member);
    return result;
}

const RawMember* findRawMember(const std::vector<RawMember>& members, std::string_view key) {
    const auto found = std::find_if(members.begin(), members.end(),
                                    [&](const RawMember& m) { return m.key == key; });
    return found == members.end() ? nullptr : &*found;
}

void setRawMember(std::vector<RawMember>& members, std::string_view key, std::string json) {
    const auto found = std::find_if(members.begin(), members.end(),
                                    [&](const RawMember& m) { return m.key == key; });
    if (found != members.end()) {
        found->json = std::move(json);
    } else {
        members.push_back({std::string(key), std::move(json)});
    }
}

void removeRawMember(std::vector<RawMember>& members, std::string_view key) {
    // Every member with the key is erased; no match leaves the list unchanged.
    std::erase_if(members, [&](const RawMember& m) { return m.key == key; });
}

const NodePatch* findOverride(const Overrides& overrides, std::string_view nodeId) {
    for (const auto& entry : overrides) {
        // This is a linear search that returns the first match; ids are meant to appear at most
        // once.
        if (entry.nodeId == nodeId)
            return &entry.patch;
    }
    return nullptr;
}

} // namespace quorvia
