// SPDX-License-Identifier: MIT
#include "editor/model/model.h"

#include "base/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <random>

namespace quorvia {
namespace {

// A single engine shared by all threads, seeded once from std::random_device and guarded by the
// mutex.
struct IdSource {
    std::mutex mutex;
    std::mt19937_64 engine{std::random_device{}()};
};

IdSource& idSource() {
    // A function-local static is built on first use, and C++ makes that first construction
    // thread-safe.
    static IdSource source;
    return source;
}

} // namespace

std::string makeId(std::string_view prefix) {
    std::uint32_t bits = 0;
    {
        auto& source = idSource();
        const std::lock_guard lock(source.mutex);
        // Only the top 32 bits of the 64-bit draw are kept, which is exactly 8 hex digits.
        bits = static_cast<std::uint32_t>(source.engine() >> 32);
    }
    // 8 digits plus the terminator; %08x pads with zeros, so bits 0x0c3f9a1e give "0c3f9a1e".
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(bits));
    std::string id(prefix);
    id += '-';
    id += hex;
    return id;
}

void setIdSeed(std::uint64_t seed) {
    auto& source = idSource();
    // Seeding takes the same lock as makeId, so a reseed never interleaves with a draw.
    const std::lock_guard lock(source.mutex);
    source.engine.seed(seed);
}

std::string_view nodeTypeLabel(NodeType type) {
    switch (type) {
    case NodeType::Frame:
        return "Frame";
    case NodeType::Group:
        return "Group";
    case NodeType::Rectangle:
        return "Rectangle";
    case NodeType::Polygon:
        return "Polygon";
    case NodeType::Star:
        return "Star";
    case NodeType::Vector:
        return "Vector";
    case NodeType::Image:
        return "Image";
    case NodeType::Ellipse:
        return "Ellipse";
    case NodeType::Line:
        return "Line";
    case NodeType::Text:
        return "Text";
    case NodeType::Instance:
        return "Instance";
    case NodeType::Page:
    case NodeType::Unknown:
        break;
    }
    return "Page";
}

std::string_view nodeTypeLabel(std::string_view typeText) {
    // Text that is not one of the twelve type names parses to Unknown and so labels as "Page".
    return nodeTypeLabel(parseNodeType(typeText));
}

std::size_t countNodesOfType(const OrderedMap<NodePtr>& nodes, NodeType type) {
    std::size_t count = 0;
    for (const auto& [id, node] : nodes) {
        // Null records are skipped, not counted.
        if (node && node->type == type)
            ++count;
    }
    return count;
}

std::string newNodeName(std::string_view label, std::size_t existing) {
    std::string name(label);
    name += ' ';
    name += std::to_string(existing + 1);
    return name;
}

void sortSiblings(std::vector<NodePtr>& nodes) {
    // The stable sort keeps document order among equal keys. Because siblingOrder maps NaN to 0,
    // the keys stay strictly comparable.
    std::ranges::stable_sort(nodes, {}, [](const NodePtr& node) { return siblingOrder(*node); });
}

std::vector<NodePtr> childrenInOrder(const OrderedMap<NodePtr>& nodes,
                                     std::optional<std::string_view> parentId) {
    std::vector<NodePtr> children;
    for (const auto& [id, node] : nodes) {
        // A nullopt parentId matches only nodes whose parentId is null; pages are excluded
        // whatever their parent.
        if (node && node->type != NodeType::Page && node->parentId == parentId)
            children.push_back(node);
    }
    sortSiblings(children);
    return children;
}

double nextSortOrder(const OrderedMap<NodePtr>& nodes, std::optional<std::string_view> parentId) {
    std::optional<double> highest;
    for (const auto& [id, node] : nodes) {
        // Unlike childrenInOrder, pages are counted here, so a null parent ranks among the pages.
        if (!node || node->parentId != parentId)
            continue;
        const double order = siblingOrder(*node);
        highest = highest ? std::max(*highest, order) : order;
    }
    // For siblings 0, 3 and NaN, the highest key is 3, so the result is 4.
    return highest ? *highest + 1 : 0;
}

double estimateTextWidth(std::string_view text, double fontSize) {
    if (text.empty())
        return 1;
    // For "Hi" at size 16: 2 × 16 × 0.56 = 17.92, which beats the floor of 8.
    const auto length = static_cast<double>(utf16Length(text));
    return std::max(length * fontSize * 0.56, fontSize * 0.5);
}

std::string resolveActivePageId(const OrderedMap<NodePtr>& nodes,
                                std::optional<std::string_view> wanted) {
    if (wanted) {
        const NodePtr* node = nodes.find(*wanted);
        if (node && *node && (*node)->type == NodeType::Page)
            return std::string(*wanted);
    }
    const std::string* first = nullptr;
    double lowest = 0;
    for (const auto& [id, node] : nodes) {
        if (!node || node->type != NodeType::Page)
            continue;
        // The strict < keeps the earliest page in document order when sortOrders tie.
        if (!first || siblingOrder(*node) < lowest) {
            first = &id;
            lowest = siblingOrder(*node);
        }
    }
    // "page-1" is returned even when no node has that id.
    return first ? *first : std::string("page-1");
}

bool isGradientCapable(NodeType type) {
    switch (type) {
    case NodeType::Frame:
    case NodeType::Rectangle:
    case NodeType::Ellipse:
    case NodeType::Polygon:
    case NodeType::Star:
    case NodeType::Vector:
        return true;
    default:
        return false;
    }
}

std::string_view fontDisplayName(std::string_view family) {
    // With no comma, find gives npos and substr keeps the whole text; "Georgia, serif" gives
    // "Georgia".
    return family.substr(0, family.find(','));
}

} // namespace quorvia
