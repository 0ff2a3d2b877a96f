// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/document.h"
#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvia {

// Identifiers: the prefix, a hyphen and 8 lowercase hexadecimal digits drawn at random (as the
// first 8 characters of a random version 4 UUID would be), such as "frame-0c3f9a1e". No
// collision check is made. Safe to call from any thread.
std::string makeId(std::string_view prefix);
// Restarts the random source from a seed, so that the ids that follow are reproducible.
void setIdSeed(std::uint64_t seed);

// The display word of a node type: "Frame", "Rectangle", ...; "Page" for pages and for any
// type text that is not a known object type.
std::string_view nodeTypeLabel(NodeType type);
std::string_view nodeTypeLabel(std::string_view typeText);

// The number of nodes of the type in the whole map (every page).
std::size_t countNodesOfType(const OrderedMap<NodePtr>& nodes, NodeType type);
// A new node's name: the label, a space and the number after the `existing` ones of its kind,
// so newNodeName("Rectangle", 2) is "Rectangle 3".
std::string newNodeName(std::string_view label, std::size_t existing);

// A node's key among its siblings: its sortOrder, a missing or NaN one counting 0. Siblings are
// listed by this key, ascending, ties in document order.
inline double siblingOrder(const Node& node) {
    const double order = node.sortOrder.value_or(0);
    return std::isnan(order) ? 0 : order;
}
// Puts the nodes in sibling order; ties keep their order.
void sortSiblings(std::vector<NodePtr>& nodes);
// The nodes other than pages under `parentId` (null: those without a parent), in sibling order.
std::vector<NodePtr> childrenInOrder(const OrderedMap<NodePtr>& nodes,
                                     std::optional<std::string_view> parentId);

// The sortOrder that puts a new child in front of the parent's other children: the highest
// sortOrder among them plus 1 (a missing one counts 0), or 0 when there are none. A null
// parent means the pages.
double nextSortOrder(const OrderedMap<NodePtr>& nodes, std::optional<std::string_view> parentId);

// The stored width of a text: 1 when empty, else max(length × fontSize × 0.56,
// fontSize × 0.5), the length counted in UTF-16 code units (line feeds included).
double estimateTextWidth(std::string_view text, double fontSize);

// The wanted page when it names a page; else the page with the lowest sortOrder (ties: document
// order); else "page-1".
std::string resolveActivePageId(const OrderedMap<NodePtr>& nodes,
                                std::optional<std::string_view> wanted = std::nullopt);

// The inner radius of a star as a share of its outer one, for a new star and for one that has
// none.
inline constexpr double kDefaultInnerRadiusRatio = 0.38;

// The types drawn with a linear gradient when they have one, and with a drop shadow.
bool isGradientCapable(NodeType type);

// The font size of a new text, and the one a text without a size is drawn at.
inline constexpr double kDefaultFontSize = 32;

// The font families offered for text, in menu order.
inline constexpr std::array<std::string_view, 4> fontFamilies{
    "Inter, sans-serif",
    "-apple-system, BlinkMacSystemFont, sans-serif",
    "Georgia, serif",
    "Menlo, monospace",
};
// How a family is shown in lists: the part before its first comma.
std::string_view fontDisplayName(std::string_view family);

} // namespace quorvia
