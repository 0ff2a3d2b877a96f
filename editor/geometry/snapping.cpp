// SPDX-License-Identifier: MIT
#include "editor/geometry/snapping.h"

#include "editor/geometry/shape_geometry.h"
#include "editor/model/bounds.h"
#include "editor/model/children_index.h"
#include "editor/model/model.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

namespace quorvia {
namespace {

// The first candidate value within the threshold of one of the moved edges, tried value by
// value and, per value, edge by edge. Gives the value and the offset of the edge that met it.
struct Match {
    // Where the value met the moved box: 0, half its size or its full size past the near edge, so
    // the caller can subtract it to find where the near edge must land.
    double value;
    double offset;
};

std::optional<Match> firstMatch(std::span<const double> values, double movedStart,
                                const std::array<double, 3>& offsets, double threshold) {
    for (const double value : values) {
        for (const double offset : offsets) {
            // The first pair within reach returns at once, not the closest one: with values {100,
            // 103}, a moved start of 102, offset 0 and threshold 8, the value 100 wins although
            // 103 is nearer.
            if (std::fabs(movedStart + offset - value) <= threshold)
                return Match{value, offset};
        }
    }
    return std::nullopt;
}

} // namespace

double snapToPixel(double value, bool snapEnabled) {
    if (!snapEnabled)
        return value;
    // floor(value + 0.5) would round 0.49999999999999994 up; comparing the fraction does not.
    const double below = std::floor(value);
    // Worked cases: 2.5 has floor 2 and fraction 0.5, giving 3; -2.5 has floor -3 and fraction
    // 0.5, giving -2. So halves always go towards +infinity.
    return value - below >= 0.5 ? below + 1 : below;
}

double snapThreshold(double zoom) {
    // The negated test also catches NaN, because every comparison with NaN is false. Infinity is
    // caught separately, so the divisor is always positive and finite. For example, zoom 2 gives 4
    // world units.
    if (!(zoom > 0) || !std::isfinite(zoom))
        zoom = 1;
    return kSnapThresholdPixels / zoom;
}

std::unordered_set<std::string> nodesMovingWithSelection(const OrderedMap<NodePtr>& nodes,
                                                         std::span<const std::string> selectedIds) {
    // Selected ids count as moving even when they are missing, locked or not containers; only
    // descendants are filtered.
    std::unordered_set<std::string> moving(selectedIds.begin(), selectedIds.end());
    std::optional<ChildrenIndex> tree; // built for the first frame or group
    std::vector<bool> walked;          // children already walked, which ends cycles

    for (const auto& id : selectedIds) {
        const NodePtr* found = nodes.find(id);
        // A missing, null or locked selected node carries no descendants along.
        if (!found || !*found || (*found)->locked)
            continue;
        const Node& root = **found;
        if (root.type != NodeType::Frame && root.type != NodeType::Group)
            continue;
        // The index is built once, for the first container found, and shared by every later root,
        // and so are the walked flags.
        if (!tree) {
            tree.emplace(nodes, ChildrenIndex::Scope::Stored);
            walked.assign(tree->size(), false);
        }
        tree->walk(
            tree->parentNamed(root.id),
            [&](std::uint32_t index) {
                const Node& child = *tree->node(index);
                if (child.locked)
                    return false;
                moving.insert(child.id);
                return true;
            },
            walked);
    }
    return moving;
}

SnapCandidates
snapCandidates(std::span<const NodePtr> drawable,
               const std::function<bool(std::size_t index, const Node& node)>& moves) {
    SnapCandidates out;
    // Each candidate node adds three values per axis, so this is the most that can be needed;
    // skipped nodes leave the room unused.
    out.xs.reserve(drawable.size() * 3);
    out.ys.reserve(drawable.size() * 3);
    for (std::size_t i = 0; i < drawable.size(); ++i) {
        const NodePtr& node = drawable[i];
        // An empty `moves` function is allowed; then only null and hidden nodes are skipped.
        if (!node || !node->visible || (moves && moves(i, *node)))
            continue;
        const auto box = getNodeBounds(*node);
        if (!box || !isFiniteBounds(*box))
            continue;
        // For a box with x 10 and width 20 this adds 10, 20 and 30.
        out.xs.insert(out.xs.end(), {box->x, box->x + box->width / 2, box->x + box->width});
        out.ys.insert(out.ys.end(), {box->y, box->y + box->height / 2, box->y + box->height});
    }
    return out;
}

AlignSnap alignSnap(const Bounds& start, double dx, double dy, const SnapCandidates& candidates,
                    double threshold) {
    AlignSnap out{dx, dy, {}};
    // Input that is not finite gives back the proposed deltas unchanged, with no guides.
    if (!std::isfinite(dx) || !std::isfinite(dy) || !isFiniteBounds(start))
        return out;
    const std::array<double, 3> xOffsets{0, start.width / 2, start.width};
    const std::array<double, 3> yOffsets{0, start.height / 2, start.height};
    // Guides span the box as the pointer proposes it, not as the other axis snapped it.
    if (const auto m = firstMatch(candidates.xs, start.x + dx, xOffsets, threshold)) {
        // Solves start.x + dx + offset = value. Example: start.x 10, width 20, dx 5, candidate 42
        // and threshold 8. The offsets give distances 27, 17 and 7, so the far edge matches, dx
        // becomes 42 - 10 - 20 = 12, and the right edge lands on 42.
        out.dx = m->value - start.x - m->offset;
        out.guides.push_back({SnapAxis::X, m->value, start.y + dy - kSnapGuideOverhang,
                              start.y + dy + start.height + kSnapGuideOverhang});
    }
    if (const auto m = firstMatch(candidates.ys, start.y + dy, yOffsets, threshold)) {
        out.dy = m->value - start.y - m->offset;
        out.guides.push_back({SnapAxis::Y, m->value, start.x + dx - kSnapGuideOverhang,
                              start.x + dx + start.width + kSnapGuideOverhang});
    }
    return out;
}

} // namespace quorvia
