// SPDX-License-Identifier: MIT
#pragma once

#include "base/ordered_map.h"
#include "editor/model/document.h"
#include "editor/model/node.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace quorvia {

// Components keep copies of their source's subtree (the records are shared: they never change
// in place). Every walk here visits each node at most once, so a parent cycle read from a file
// cannot make it loop.

// The node and everything below it, keyed by id in capture order: the node, then each child's
// whole subtree in turn, children in document order. Empty for a missing id.
OrderedMap<NodePtr> snapshotSubtree(const OrderedMap<NodePtr>& nodes, std::string_view rootId);

// The components with this one captured again from its source: the first node in document order
// carrying the component id that is not an instance. The component keeps its id and takes the
// source's name, id, size and subtree. Unchanged when the component or a source is missing, or
// the source has no width or height.
OrderedMap<Component> refreshComponent(std::string_view componentId,
                                       const OrderedMap<NodePtr>& nodes,
                                       const OrderedMap<Component>& components);

// What an instance draws: the component's visible nodes from its root down, each with the
// instance's override for its id and the document's styles applied, moved by the offset from the
// root to the instance, the root parented where the instance is. The nodes keep the component's
// ids. Empty when the component has no root node.
std::vector<NodePtr> expandInstance(const Component& component, const Node& instance,
                                    const OrderedMap<ColorStyle>& colorStyles,
                                    const OrderedMap<TextStyle>& textStyles);

// The same for many instances of one component: the walk of its tree is made once, not once per
// instance. The component must outlive it unchanged.
class ComponentExpansion {
public:
    explicit ComponentExpansion(const Component& component);
    ComponentExpansion(const ComponentExpansion&) = delete;
    ComponentExpansion& operator=(const ComponentExpansion&) = delete;
    std::vector<NodePtr> expand(const Node& instance, const OrderedMap<ColorStyle>& colorStyles,
                                const OrderedMap<TextStyle>& textStyles) const;
    // The number of nodes drawn, the component's record of the i-th and the copy of it an
    // instance draws (what expand gives at that place, not yet made a record).
    std::size_t size() const { return drawn_.size(); }
    const NodePtr& source(std::size_t i) const { return drawn_[i]->second; }
    Node copy(std::size_t i, const Node& instance, const OrderedMap<ColorStyle>& colorStyles,
              const OrderedMap<TextStyle>& textStyles) const;
    // The component's records this expansion draws, in drawing order.
    std::vector<NodePtr> sources() const;

private:
    // The root under its id; a parent cycle may reach the root's own entry again as a child.
    OrderedMap<NodePtr>::value_type root_;
    // The drawn nodes in drawing order, `root_` first; empty when the component has no root.
    std::vector<const OrderedMap<NodePtr>::value_type*> drawn_;
};

} // namespace quorvia
