// SPDX-License-Identifier: MIT
#include "editor/document/model.h"

#include "editor/canvas/lines.h"
#include "editor/document/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <random>
#include <unordered_map>

namespace quorvia {
namespace {

// One engine is shared by the whole process, and the mutex keeps concurrent makeId and setIdSeed
// calls from racing on its state; the random_device seed makes ids differ between runs.
struct IdSource {
    std::mutex mutex;
    std::mt19937_64 engine{std::random_device{}()};
};

IdSource& idSource() {
    static IdSource source;
    return source;
}

// A missing or NaN sortOrder counts as 0, which keeps the comparisons in stable_sort a strict weak
// order.
double sortKey(const Node& node) {
    const double order = node.sortOrder.value_or(0);
    return std::isnan(order) ? 0 : order;
}

} // namespace

std::string makeId(std::string_view prefix) {
    std::uint32_t bits = 0;
    {
        auto& source = idSource();
        const std::lock_guard lock(source.mutex);
        // Only the top 32 bits of the 64-bit output are used.
        bits = static_cast<std::uint32_t>(source.engine() >> 32);
    }
    // There are 8 hex digits plus the terminator: prefix "group" with bits 42 gives
    // "group-0000002a".
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(bits));
    std::string id(prefix);
    id += '-';
    id += hex;
    return id;
}

// After this call the same seed yields the same sequence of ids.
void setIdSeed(std::uint64_t seed) {
    auto& source = idSource();
    const std::lock_guard lock(source.mutex);
    source.engine.seed(seed);
}

// Page and Unknown have no case of their own; both reach the final return.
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

// The text is parsed first, so text that fails to parse gets the label for Unknown.
std::string_view nodeTypeLabel(std::string_view typeText) {
    return nodeTypeLabel(parseNodeType(typeText));
}

std::size_t countNodesOfType(const OrderedMap<NodePtr>& nodes, NodeType type) {
    std::size_t count = 0;
    for (const auto& [id, node] : nodes) {
        if (node && node->type == type)
            ++count;
    }
    return count;
}

// With label "Frame" and existing 3, the result is "Frame 4".
std::string newNodeName(std::string_view label, std::size_t existing) {
    std::string name(label);
    name += ' ';
    name += std::to_string(existing + 1);
    return name;
}

// Siblings are the nodes with an equal parentId, and nullopt matches nodes without a parent. Sort
// keys 0 and 2.5 give 3.5; with no siblings the result is 0.
double nextSortOrder(const OrderedMap<NodePtr>& nodes, std::optional<std::string_view> parentId) {
    std::optional<double> highest;
    for (const auto& [id, node] : nodes) {
        if (!node || node->parentId != parentId)
            continue;
        const double order = sortKey(*node);
        highest = highest ? std::max(*highest, order) : order;
    }
    return highest ? *highest + 1 : 0;
}

std::optional<Bounds> getNodeBounds(const Node& node) {
    switch (node.type) {
    case NodeType::Page:
        return std::nullopt;
    case NodeType::Line: {
        // A missing end falls back to the start. Each side is at least 1 so that a flat line still
        // has area: (10,5) to (4,5) gives {4, 5, 6, 1}.
        const double x2 = node.x2.value_or(node.x);
        const double y2 = node.y2.value_or(node.y);
        return Bounds{std::min(node.x, x2), std::min(node.y, y2),
                      std::max(std::fabs(x2 - node.x), 1.0), std::max(std::fabs(y2 - node.y), 1.0)};
    }
    case NodeType::Text:
        // Height is estimated as fontSize times lineHeight, 32 × 1.2 = 38.4 by default, and the
        // width is at least 1.
        return Bounds{node.x, node.y, std::max(node.width.value_or(0), 1.0),
                      node.fontSize.value_or(32) * node.lineHeight.value_or(1.2)};
    case NodeType::Frame:
    case NodeType::Group:
    case NodeType::Rectangle:
    case NodeType::Ellipse:
    case NodeType::Polygon:
    case NodeType::Star:
    case NodeType::Vector:
    case NodeType::Image:
    case NodeType::Instance:
    case NodeType::Unknown:
        break;
    }
    // Other types use their stored box, with a missing size counting as 0.
    return Bounds{node.x, node.y, node.width.value_or(0), node.height.value_or(0)};
}

double estimateTextWidth(std::string_view text, double fontSize) {
    if (text.empty())
        return 1;
    const auto length = static_cast<double>(utf16Length(text));
    // Width is 0.56 em per UTF-16 unit and never under half an em: 3 units at size 20 give 33.6.
    return std::max(length * fontSize * 0.56, fontSize * 0.5);
}

std::string resolveActivePageId(const OrderedMap<NodePtr>& nodes,
                                std::optional<std::string_view> wanted) {
    // The wanted id is kept only when it names an existing page. Otherwise the page with the
    // lowest sort key wins, with ties going to the earlier one in map order. If there are no
    // pages, the result is "page-1".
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
        if (!first || sortKey(*node) < lowest) {
            first = &id;
            lowest = sortKey(*node);
        }
    }
    return first ? *first : std::string("page-1");
}

std::string_view fontDisplayName(std::string_view family) {
    // When there is no comma, npos makes substr return the whole family; "A, B" gives "A".
    return family.substr(0, family.find(','));
}

std::vector<NodePtr> paintOrder(const Document& document, std::string_view pageId) {
    std::vector<NodePtr> out;
    const auto isPage = [](const NodePtr* node) {
        return node && *node && (*node)->type == NodeType::Page;
    };
    std::string_view rootId = pageId;
    // The fallback here is the first page in map order, not the lowest-sorted page as in
    // resolveActivePageId. With no page at all, the result is empty.
    if (!isPage(document.nodes.find(pageId))) {
        const auto firstPage =
            std::find_if(document.nodes.begin(), document.nodes.end(), [](const auto& entry) {
                return entry.second && entry.second->type == NodeType::Page;
            });
        if (firstPage == document.nodes.end())
            return out;
        rootId = firstPage->first;
    }

    // Parent id → visible children in document order, built once. Each list is sorted and
    // walked at most once, so a malformed tree cannot make the walk revisit anything.
    struct Children {
        std::vector<std::pair<const std::string*, const NodePtr*>> list;
        bool walked = false;
    };
    std::unordered_map<std::string_view, Children> children;
    for (const auto& entry : document.nodes) {
        const auto& node = entry.second;
        // Hidden nodes, pages and parentless nodes are never listed, so nothing below a hidden
        // frame is reached.
        if (!node || !node->visible || node->type == NodeType::Page || !node->parentId)
            continue;
        children[*node->parentId].list.emplace_back(&entry.first, &entry.second);
    }

    // Takes the children of `parentId`, sorted, or null when there are none or they were
    // already walked.
    const auto childrenOf = [&](std::string_view parentId) -> Children* {
        const auto found = children.find(parentId);
        if (found == children.end() || found->second.walked)
            return nullptr;
        auto& entry = found->second;
        entry.walked = true;
        // The sort is stable, so siblings with equal keys keep their document order.
        std::stable_sort(entry.list.begin(), entry.list.end(), [](const auto& a, const auto& b) {
            return sortKey(**a.second) < sortKey(**b.second);
        });
        return &entry;
    };

    // Depth first without recursion: deep trees from files must not exhaust the stack.
    std::vector<std::pair<Children*, std::size_t>> stack;
    if (auto* top = childrenOf(rootId))
        stack.emplace_back(top, 0);
    while (!stack.empty()) {
        // next is advanced before anything is pushed below, because a push can move the entries
        // these references point into.
        auto& [level, next] = stack.back();
        if (next == level->list.size()) {
            stack.pop_back();
            continue;
        }
        const auto [id, nodePtr] = level->list[next++];
        const Node& node = **nodePtr;
        // An instance's own children are never pushed; what it draws comes from
        // appendInstanceForPaint.
        if (node.type == NodeType::Instance) {
            appendInstanceForPaint(document, node, out);
            continue;
        }
        out.push_back(applyStylesForPaint(document, *nodePtr));
        // Only frames and groups descend into their children.
        if (node.type == NodeType::Frame || node.type == NodeType::Group) {
            if (auto* below = childrenOf(*id))
                stack.emplace_back(below, 0);
        }
    }
    // Line ends are resolved once the whole list is built, against document.nodes.
    resolveLineEndsForPaint(document, out);
    return out;
}

void appendInstanceForPaint(const Document&, const Node&, std::vector<NodePtr>&) {}

NodePtr applyStylesForPaint(const Document&, NodePtr node) {
    return node;
}

void resolveLineEndsForPaint(const Document& document, std::vector<NodePtr>& nodes) {
    for (NodePtr& node : nodes) {
        // Null entries are skipped.
        if (node && node->type == NodeType::Line) node = withResolvedEnds(node, document.nodes);
    }
}

} // namespace quorvia
