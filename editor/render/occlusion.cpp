// SPDX-License-Identifier: MIT
#include "editor/render/occlusion.h"

#include "editor/render/paint_nodes.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace quorvia {
namespace {

// Opaque boxes are trusted only this far inside their edges, where rounding cannot reach.
constexpr double kCoverInset = 1;

// Edges are inclusive, so a grown box that only touches the view's border still counts.
bool touches(const NodeReach& reach, double grow, const QRectF& view) {
    return reach.box.x - grow <= view.right() &&
           reach.box.x + reach.box.width + grow >= view.left() &&
           reach.box.y - grow <= view.bottom() &&
           reach.box.y + reach.box.height + grow >= view.top();
}

// The nodes filed near the world area grown by `grow`, in list order; none when the list's grid
// does not index its first `count` nodes.
std::optional<std::vector<std::uint32_t>> filedNear(const DrawList& list, std::size_t count,
                                                    const QRectF& world, double grow) {
    // Callers then fall back to walking every node.
    if (!list.grid.indexes(count))
        return std::nullopt;
    return list.grid.near(Bounds{world.x(), world.y(), world.width(), world.height()}, grow);
}

} // namespace

Coverage::Coverage(const QRectF& surface, double devicePixelRatio) : surface_(surface) {
    const double tilePixels = kTile * devicePixelRatio;
    enabled_ = std::isfinite(tilePixels) && tilePixels == std::round(tilePixels) &&
               surface.width() > 0 && surface.height() > 0 && surface.left() == 0 &&
               surface.top() == 0;
    if (!enabled_)
        return;
    columns_ = static_cast<int>(std::ceil(surface.width() / kTile));
    rows_ = static_cast<int>(std::ceil(surface.height() / kTile));
    words_ = (columns_ + 63) / 64;
    bits_.assign(static_cast<std::size_t>(words_) * static_cast<std::size_t>(rows_), 0);
}

// Clips the area to the surface and gives the inclusive tiles it meets. The right and bottom sides
// use ceil minus one, so an area from 0 to 32 takes tiles 0 and 1, not tile 2.
Coverage::Span Coverage::touched(const QRectF& area) const {
    const QRectF shown = area.intersected(surface_);
    if (shown.isEmpty())
        return {};
    return {std::clamp(static_cast<int>(std::floor(shown.left() / kTile)), 0, columns_ - 1),
            std::clamp(static_cast<int>(std::floor(shown.top() / kTile)), 0, rows_ - 1),
            std::clamp(static_cast<int>(std::ceil(shown.right() / kTile)) - 1, 0, columns_ - 1),
            std::clamp(static_cast<int>(std::ceil(shown.bottom() / kTile)) - 1, 0, rows_ - 1)};
}

namespace {

// The bits of columns first..last (inclusive) that fall in word `word`.
std::uint64_t columnMask(int word, int first, int last) {
    // Word 1 with columns 60 to 70 gives low 0 and high 6, so the mask is bits 0 to 6. A high of
    // 63 is handled apart, because shifting by 64 is undefined.
    const int low = std::max(first - word * 64, 0);
    const int high = std::min(last - word * 64, 63);
    if (low > high)
        return 0;
    const std::uint64_t upTo =
        high == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (high + 1)) - 1;
    return upTo & (~std::uint64_t{0} << low);
}

} // namespace

// Every tile the area meets must be set. A disabled coverage or an area off the surface is never
// covered, so the node is drawn.
bool Coverage::allCovered(const QRectF& area) const {
    if (!enabled_)
        return false;
    const Span span = touched(area);
    if (span.empty())
        return false;
    for (int row = span.top; row <= span.bottom; ++row) {
        const std::uint64_t* bits = rowBits(row);
        for (int word = span.left / 64; word <= span.right / 64; ++word) {
            const std::uint64_t mask = columnMask(word, span.left, span.right);
            if ((bits[word] & mask) != mask)
                return false;
        }
    }
    return true;
}

// Finds the box around the unset tiles in the area. In each word, countr_zero gives the first open
// column and 63 − countl_zero the last. With columns 0 to 3 covered out of 0 to 7, the open
// columns are 4 to 7. The result is in whole tiles and may reach past the surface.
std::optional<QRect> Coverage::openBounds(const QRectF& area) const {
    if (!enabled_)
        return std::nullopt;
    const Span span = touched(area);
    Span open{columns_, rows_, -1, -1};
    bool anyCovered = false;
    for (int row = span.top; row <= span.bottom; ++row) {
        const std::uint64_t* bits = rowBits(row);
        for (int word = span.left / 64; word <= span.right / 64; ++word) {
            const std::uint64_t mask = columnMask(word, span.left, span.right);
            anyCovered = anyCovered || (bits[word] & mask) != 0;
            const std::uint64_t uncovered = ~bits[word] & mask;
            if (uncovered == 0)
                continue;
            open.left = std::min(open.left, word * 64 + std::countr_zero(uncovered));
            open.right = std::max(open.right, word * 64 + 63 - std::countl_zero(uncovered));
            open.top = std::min(open.top, row);
            open.bottom = std::max(open.bottom, row);
        }
    }
    // With no covered tile, a clip would only cut the area to its tile box, so none is returned.
    // This also holds for an area off the surface, where no row is looked at.
    if (!anyCovered || open.empty())
        return std::nullopt;
    // A box no smaller than the area saves nothing.
    if (open.left == span.left && open.right == span.right && open.top == span.top &&
        open.bottom == span.bottom)
        return std::nullopt;
    return QRect(open.left * kTile, open.top * kTile, (open.right - open.left + 1) * kTile,
                 (open.bottom - open.top + 1) * kTile);
}

// Marks only tiles lying wholly inside the box shrunk by kCoverInset, taking ceil on the near side
// and floor on the far side, which is exclusive. A box from 0 to 40 shrinks to 1 to 39, so it
// covers only tile 1 (16 to 32).
void Coverage::cover(const QRectF& box) {
    if (!enabled_)
        return;
    const QRectF inner = box.adjusted(kCoverInset, kCoverInset, -kCoverInset, -kCoverInset);
    if (inner.isEmpty())
        return;
    // Whole tiles only; a tile cut by the surface's edge counts by its part on the surface.
    const int left = std::max(0, static_cast<int>(std::ceil(inner.left() / kTile)));
    const int top = std::max(0, static_cast<int>(std::ceil(inner.top() / kTile)));
    int right = std::min(columns_, static_cast<int>(std::floor(inner.right() / kTile)));
    int bottom = std::min(rows_, static_cast<int>(std::floor(inner.bottom() / kTile)));
    if (inner.right() >= surface_.right())
        right = columns_;
    if (inner.bottom() >= surface_.bottom())
        bottom = rows_;
    if (left >= right)
        return;
    for (int row = top; row < bottom; ++row) {
        std::uint64_t* bits = rowBits(row);
        for (int word = left / 64; word <= (right - 1) / 64; ++word)
            bits[word] |= columnMask(word, left, right - 1);
    }
}

// Walks from the end of the list, which is drawn last and so in front. Each node is tested against
// coverage before its own opaque boxes are added, so only nodes in front of it can hide it, and
// its clip leaves out its own paint.
std::vector<VisibleNode> visibleNodes(const DrawList& list, const FrameView& view,
                                      std::span<const std::uint8_t> wholeRuns) {
    std::vector<VisibleNode> shown;
    Coverage coverage(view.surface, view.devicePixelRatio);
    const std::size_t count = std::min(list.nodes.size(), list.reach.size());
    const RepeatedRuns& repeated = list.repeated;
    // Runs are used only when there is one flag per run and every node has a run entry; otherwise
    // each node is looked at alone.
    const bool byRuns = !wholeRuns.empty() && wholeRuns.size() == repeated.runs.size() &&
                        repeated.runOf.size() == count;
    std::vector<bool> runSeen(byRuns ? repeated.runs.size() : 0, false);
    // A run taken whole is looked at once, at its last entry; true for its other entries.
    const auto takenWhole = [&](std::size_t i) {
        const std::uint32_t run = repeated.runOf[i];
        if (run == RepeatedRuns::kNone || !wholeRuns[run])
            return false;
        if (runSeen[run])
            return true;
        runSeen[run] = true;
        const NodeReach& reach = repeated.reach[run];
        // `edge` is in world units, and shadow pixels are turned into world units. A 20-pixel
        // shadow at 2 surface pixels per world unit adds 10.
        const double grow = view.edge + reach.shadowPixels / view.surfacePerWorld;
        if (!reach.valid || !touches(reach, grow, view.world))
            return true;
        const QRectF area = view.toDevice.mapRect(
            QRectF(reach.box.x, reach.box.y, reach.box.width, reach.box.height)
                .adjusted(-grow, -grow, grow, grow));
        if (!coverage.allCovered(area))
            shown.push_back(VisibleNode{i, std::nullopt});
        return true;
    };
    const auto consider = [&](std::size_t i) {
        if (byRuns && takenWhole(i))
            return;
        const NodeReach& reach = list.reach[i];
        const double grow = view.edge + reach.shadowPixels / view.surfacePerWorld;
        if (!reach.valid || !list.nodes[i] || !touches(reach, grow, view.world))
            return;
        const Node& node = *list.nodes[i];
        const QRectF area = view.toDevice.mapRect(
            QRectF(reach.box.x, reach.box.y, reach.box.width, reach.box.height)
                .adjusted(-grow, -grow, grow, grow));
        if (coverage.allCovered(area))
            return;
        shown.push_back(VisibleNode{i, coverage.openBounds(area)});
        // Added only after the node is pushed, so its opaque boxes hide only the nodes behind it.
        const OpaqueAreas opaque = opaqueAreas(node);
        for (int k = 0; k < opaque.count; ++k)
            coverage.cover(view.toDevice.mapRect(opaque.boxes[static_cast<std::size_t>(k)]));
    };
    // Front to back: the few nodes filed near the view when the list is indexed, else all.
    const auto near = filedNear(list, count, view.world,
                                view.edge + list.grid.maxShadowPixels() / view.surfacePerWorld);
    if (near) {
        for (auto i = near->rbegin(); i != near->rend(); ++i)
            consider(*i);
    } else {
        // After a whole run's last entry, `i` jumps to the run's first index, and the loop's
        // decrement then lands just before the run. If the run starts at 0, the walk ends.
        for (std::size_t i = count; i-- > 0;) {
            consider(i);
            // The rest of a run taken whole need not be visited one by one.
            if (byRuns && repeated.runOf[i] != RepeatedRuns::kNone && wholeRuns[repeated.runOf[i]])
                i = repeated.runs[repeated.runOf[i]].first;
        }
    }
    // Collected front to back; reversed to the back-to-front order that painting needs.
    std::reverse(shown.begin(), shown.end());
    return shown;
}

// A frame is tested by its reach with no growth, but reported by its stored position and size,
// with an unset width or height taken as 0. Covered frames are kept.
std::vector<Bounds> framesInView(const DrawList& list, const QRectF& world) {
    std::vector<Bounds> frames;
    const std::size_t count = std::min(list.nodes.size(), list.reach.size());
    const auto consider = [&](std::size_t i) {
        const NodePtr& node = list.nodes[i];
        if (!node || node->type != NodeType::Frame || !list.reach[i].valid ||
            !touches(list.reach[i], 0, world))
            return;
        frames.push_back(
            Bounds{node->x, node->y, node->width.value_or(0), node->height.value_or(0)});
    };
    // The few nodes filed near the view when the list is indexed, else all, in list order.
    const auto near = filedNear(list, count, world, 0);
    if (near) {
        for (const std::uint32_t i : *near)
            consider(i);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            consider(i);
    }
    return frames;
}

} // namespace quorvia
