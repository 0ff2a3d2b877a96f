// SPDX-License-Identifier: MIT
#pragma once

#include "base/ordered_map.h"
#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

namespace quorvia {

// How far alignment snapping reaches, in logical pixels (divided by the zoom for world units),
// and how far a guide runs past the moved box at each end, in world units.
inline constexpr double kSnapThresholdPixels = 8;
inline constexpr double kSnapGuideOverhang = 40;

// The value rounded to the nearest whole world unit (halves towards +infinity) when snapping is
// on; unchanged when off.
double snapToPixel(double value, bool snapEnabled);

// The alignment threshold in world units at a zoom; a zoom that is not a positive number counts
// as 1.
double snapThreshold(double zoom);

enum class SnapAxis : std::uint8_t {
    X, // a vertical guide at x = value, drawn from y = from to y = to
    Y, // a horizontal guide at y = value, drawn from x = from to x = to
};

// A red alignment guide shown while a move is dragged; world units.
struct SnapGuide {
    SnapAxis axis = SnapAxis::X;
    double value = 0;
    double from = 0;
    double to = 0;

    bool operator==(const SnapGuide&) const = default;
};

// World coordinates a moved box may align with: per candidate node, in list order, its left
// edge, horizontal centre and right edge (xs) and its top, middle and bottom (ys).
struct SnapCandidates {
    std::vector<double> xs;
    std::vector<double> ys;
};

// The ids that move with the selection: the selected nodes, and below each selected frame or
// group every descendant that a move carries along (a locked descendant stays, and so does
// everything under it). Safe on parent cycles and missing parents.
std::unordered_set<std::string> nodesMovingWithSelection(const OrderedMap<NodePtr>& nodes,
                                                         std::span<const std::string> selectedIds);

// The candidates from the drawable list of the page (instance contents expanded): every node
// that is visible, has a finite box and for which `moves(index, node)` is false. The predicate
// tells the nodes that move with the selection, including what is drawn for a moving instance,
// which only the caller that expanded it can recognise.
SnapCandidates
snapCandidates(std::span<const NodePtr> drawable,
               const std::function<bool(std::size_t index, const Node& node)>& moves);

// The result of aligning a move: the adjusted offset and the guides found (at most one per axis,
// x first).
struct AlignSnap {
    double dx = 0;
    double dy = 0;
    std::vector<SnapGuide> guides;
};

// Pulls the box `start`, moved by (dx, dy), onto the candidates. Per axis the candidate values
// are tried in order, each against the moved box's near edge, centre and far edge in that order;
// the first pair within `threshold` wins (the first in candidate order, not the nearest) and
// puts that edge exactly on the value. An axis without a match, or with a delta that is not
// finite, keeps its proposed delta.
AlignSnap alignSnap(const Bounds& start, double dx, double dy, const SnapCandidates& candidates,
                    double threshold);

} // namespace quorvia
