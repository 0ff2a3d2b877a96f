// SPDX-License-Identifier: MIT
#pragma once

#include "base/ordered_map.h"
#include "editor/model/children_index.h"
#include "editor/model/node.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quorvia::ui {

// What the layers search looks for: the typed text trimmed and in lower case. A name matches
// when its lower case contains it.
class LayerQuery {
public:
    explicit LayerQuery(const QString& typed = {});

    bool empty() const { return lower_.isEmpty(); }
    bool matches(std::string_view name) const;

private:
    QString lower_;
    // The query's bytes when it is plain ASCII: most names are, and comparing their bytes
    // spares a conversion per name on every keystroke over a large document.
    std::string ascii_;
    bool isAscii_ = false;
};

// Whether any node of the whole document but the pages matches.
bool anyLayerMatches(const OrderedMap<NodePtr>& nodes, const LayerQuery& query);

// One row of the layer tree: a node by its number in the index, how deep it sits (the page
// row is 0), and whether it has children to collapse.
struct LayerRow {
    std::uint32_t node = ChildrenIndex::npos;
    std::uint32_t depth = 0;
    bool hasChildren = false;
};

// The rows of `page` (a number in `tree`, an index of the listed scope): the page, then below
// each row not collapsed its children in sibling order, depth first. With a query, a child is
// listed when it matches or is a frame or a group. Each node is gone below at most once, so a
// parent cycle cannot loop. Nothing for npos.
std::vector<LayerRow> listLayerRows(const ChildrenIndex& tree, std::uint32_t page,
                                    const std::unordered_set<std::string>& collapsed,
                                    const LayerQuery& query);

} // namespace quorvia::ui
