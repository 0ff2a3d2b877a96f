// SPDX-License-Identifier: MIT
#include "editor/ui/layer_rows.h"

#include <algorithm>

namespace quorvia::ui {
namespace {

char asciiLower(char c) {
    // Only A to Z are lowered; every other byte, including the bytes of UTF-8 sequences, passes
    // through unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isAsciiText(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool containsAsciiLower(std::string_view name, std::string_view lowerNeedle) {
    // The needle is already lower case, so only the name side is lowered. Example: the name
    // "Header" and the needle "ead" match at index 1.
    const auto found = std::search(name.begin(), name.end(), lowerNeedle.begin(), lowerNeedle.end(),
                                   [](char a, char b) { return asciiLower(a) == b; });
    // An empty needle matches every name; the extra test covers an empty name, where search
    // returns end.
    return found != name.end() || lowerNeedle.empty();
}

bool isContainer(const Node& node) {
    return node.type == NodeType::Frame || node.type == NodeType::Group;
}

} // namespace

LayerQuery::LayerQuery(const QString& typed) : lower_(typed.trimmed().toLower()) {
    const QByteArray bytes = lower_.toUtf8();
    // ascii_ is filled whatever the text is; matches reads it only when isAscii_ is set.
    ascii_.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    isAscii_ = isAsciiText(ascii_);
}

bool LayerQuery::matches(std::string_view name) const {
    // Both sides must be ASCII for the byte path; otherwise both go through QString lower-casing,
    // which also lowers non-ASCII letters.
    if (isAscii_ && isAsciiText(name))
        return containsAsciiLower(name, ascii_);
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    return text.toLower().contains(lower_);
}

bool anyLayerMatches(const OrderedMap<NodePtr>& nodes, const LayerQuery& query) {
    for (const auto& [id, node] : nodes) {
        // Pages and null entries are skipped.
        if (node && node->type != NodeType::Page && query.matches(node->name))
            return true;
    }
    return false;
}

std::vector<LayerRow> listLayerRows(const ChildrenIndex& tree, std::uint32_t page,
                                    const std::unordered_set<std::string>& collapsed,
                                    const LayerQuery& query) {
    std::vector<LayerRow> rows;
    if (page == ChildrenIndex::npos)
        return rows;
    const auto isOpen = [&](std::uint32_t index) {
        // A node with no children always counts as open, so the collapsed set only matters for
        // parents.
        return tree.children(index).empty() || !collapsed.contains(tree.key(index));
    };
    rows.push_back({page, 0, !tree.children(page).empty()});
    if (!isOpen(page))
        return rows;
    // Depth of each node's children, indexed by the parent's number while it is walked.
    std::vector<std::uint32_t> depthBelow(tree.size(), 0);
    // Children of the page sit at depth 1. Example: page 0, a frame below it 1, and the frame's
    // child 2.
    depthBelow[page] = 1;
    tree.walk(page, [&](std::uint32_t child, std::uint32_t parent) {
        const Node* node = tree.node(child).get();
        if (!node)
            return false;
        // Under a query, frames and groups are kept whatever their name, so matching nodes inside
        // them stay reachable.
        if (!query.empty() && !isContainer(*node) && !query.matches(node->name))
            return false;
        const std::uint32_t depth = depthBelow[parent];
        rows.push_back({child, depth, !tree.children(child).empty()});
        depthBelow[child] = depth + 1;
        // Handed back to walk: whether to go below this child, which is false when it is
        // collapsed.
        return isOpen(child);
    });
    return rows;
}

} // namespace quorvia::ui
