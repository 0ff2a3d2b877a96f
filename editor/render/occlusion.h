// SPDX-License-Identifier: MIT
#pragma once

#include "editor/render/render_scene.h"

#include <QRect>
#include <QRectF>
#include <QTransform>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorvia {

// Which nodes of a frame can show, and where. Walking the list front to back, the surface is
// cut into tiles and a tile counts as covered once a node in front paints all of it opaque;
// a node whose reach lies in covered tiles only is hidden and skipped, one partly hidden is
// drawn clipped to the box around its open tiles. Skipping and clipping change no pixel.
struct VisibleNode {
    std::size_t index = 0;
    std::optional<QRect> clip; // in the painter's device coordinates
};

struct FrameView {
    QRectF world;                // the visible world area
    QTransform toDevice;         // world units to the painter's device coordinates
    QRectF surface;              // the surface in device coordinates
    double surfacePerWorld = 1;  // surface pixels per world unit, for shadow reach
    double edge = 0;             // world units added around every reach for antialiased edges
    double devicePixelRatio = 1; // of the paint device
};

// The visible nodes back to front. A repeated run marked in `wholeRuns` (one flag per run of
// the list) is taken as one: when any of it may show, its last entry stands for it, unclipped,
// and nothing counts as covered by it.
std::vector<VisibleNode> visibleNodes(const DrawList& list, const FrameView& view,
                                      std::span<const std::uint8_t> wholeRuns = {});

// The box of every frame whose reach meets the world area, hidden behind others or not: the
// pixel grid shows inside each.
std::vector<Bounds> framesInView(const DrawList& list, const QRectF& world);

// The tiles of the surface and which of them are painted over. Tiles are kTile device
// coordinates square; with a pixel ratio that does not make that a whole number of pixels,
// nothing ever counts as covered.
class Coverage {
public:
    static constexpr int kTile = 16;

    Coverage(const QRectF& surface, double devicePixelRatio);
    bool allCovered(const QRectF& area) const;
    // The box around the open tiles over the area; none when no tile there is covered.
    std::optional<QRect> openBounds(const QRectF& area) const;
    // Marks the tiles lying wholly inside the box.
    void cover(const QRectF& box);

private:
    struct Span {
        int left = 0, top = 0, right = -1, bottom = -1; // inclusive tile indices
        bool empty() const { return right < left || bottom < top; }
    };
    Span touched(const QRectF& area) const;
    // The words of one row of tiles, a bit per column.
    std::uint64_t* rowBits(int row) {
        return bits_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(words_);
    }
    const std::uint64_t* rowBits(int row) const {
        return bits_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(words_);
    }

    bool enabled_ = false;
    int columns_ = 0;
    int rows_ = 0;
    int words_ = 0; // per row
    QRectF surface_;
    std::vector<std::uint64_t> bits_;
};

} // namespace quorvia
