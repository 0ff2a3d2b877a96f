// SPDX-License-Identifier: MIT
#include "editor/render/reach_grid.h"

#include "editor/geometry/shape_geometry.h"
#include "editor/render/render_scene.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace quorvia {
namespace {

// A node meeting more cells than this is offered to every search instead of being filed.
constexpr double kMaxCellsPerNode = 16;
// A search meeting more than this share of the cells looks at every node instead.
constexpr double kMaxSearchShare = 0.25;
// Cells per side at most, which bounds the grid's memory whatever the boxes.
constexpr double kMaxCellsPerSide = 2048;

// Finite, and so are its far edges.
bool finiteBox(const Bounds& b) {
    return isFiniteBounds(b) && std::isfinite(b.x + b.width) && std::isfinite(b.y + b.height);
}

} // namespace

ReachGrid::ReachGrid(std::span<const NodeReach> reach) : built_(true), count_(reach.size()) {
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    // Sizes of nodes spread over the list: their middle one sizes the cells.
    constexpr std::size_t kSizeSamples = 1024;
    const std::size_t sampleStep = std::max<std::size_t>(1, reach.size() / kSizeSamples);
    std::vector<double> sizes;
    sizes.reserve(kSizeSamples + 1);
    for (std::size_t i = 0; i < reach.size(); ++i) {
        const NodeReach& r = reach[i];
        if (!r.valid)
            continue;
        maxShadowPixels_ = std::max(maxShadowPixels_, static_cast<double>(r.shadowPixels));
        if (!finiteBox(r.box))
            continue;
        minX = std::min(minX, r.box.x);
        minY = std::min(minY, r.box.y);
        maxX = std::max(maxX, r.box.x + r.box.width);
        maxY = std::max(maxY, r.box.y + r.box.height);
        if (i % sampleStep == 0)
            sizes.push_back(std::max(r.box.width, r.box.height));
    }
    if (!std::isfinite(maxX - minX) || !std::isfinite(maxY - minY) || maxX < minX || maxY < minY) {
        built_ = false; // nothing to file by place: frames look at every node
        return;
    }
    // Cells about the size of a typical node, so that most nodes meet a few of them.
    double typical = 0;
    if (!sizes.empty()) {
        auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
        std::nth_element(sizes.begin(), middle, sizes.end());
        typical = *middle;
    }
    const double span = std::max(maxX - minX, maxY - minY);
    cellSize_ = std::max({typical, span / kMaxCellsPerSide, 1e-9});
    left_ = minX;
    top_ = minY;
    columns_ = std::max(1, static_cast<int>(std::ceil((maxX - minX) / cellSize_)));
    rows_ = std::max(1, static_cast<int>(std::ceil((maxY - minY) / cellSize_)));

    // Each node's cells once, then two passes over them: count per cell, then file.
    struct Cells {
        int left = 0, top = 0, right = -1, bottom = -1; // none: offered always
    };
    const double perCell = 1 / cellSize_;
    const auto cellAt = [&](double at, double origin, int count) {
        return static_cast<int>(std::clamp(std::floor((at - origin) * perCell), 0.0, count - 1.0));
    };
    const auto cellCount = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    cellStart_.assign(cellCount + 1, 0);
    std::vector<Cells> cells(reach.size());
    for (std::size_t i = 0; i < reach.size(); ++i) {
        const NodeReach& r = reach[i];
        if (!r.valid)
            continue;
        Cells c{};
        if (finiteBox(r.box)) {
            c = {cellAt(r.box.x, left_, columns_), cellAt(r.box.y, top_, rows_),
                 cellAt(r.box.x + r.box.width, left_, columns_),
                 cellAt(r.box.y + r.box.height, top_, rows_)};
            if (static_cast<double>(c.right - c.left + 1) * (c.bottom - c.top + 1) >
                kMaxCellsPerNode)
                c = Cells{};
        }
        cells[i] = c;
        if (c.right < c.left)
            spanning_.push_back(static_cast<std::uint32_t>(i));
        for (int row = c.top; row <= c.bottom; ++row)
            for (int column = c.left; column <= c.right; ++column)
                ++cellStart_[static_cast<std::size_t>(row) * columns_ + column + 1];
    }
    for (std::size_t k = 1; k <= cellCount; ++k)
        cellStart_[k] += cellStart_[k - 1];
    cellNodes_.resize(cellStart_[cellCount]);
    std::vector<std::uint32_t> next(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < reach.size(); ++i) {
        const Cells& c = cells[i];
        for (int row = c.top; row <= c.bottom; ++row)
            for (int column = c.left; column <= c.right; ++column)
                cellNodes_[next[static_cast<std::size_t>(row) * columns_ + column]++] =
                    static_cast<std::uint32_t>(i);
    }
}

std::optional<std::vector<std::uint32_t>> ReachGrid::near(const Bounds& area, double grow) const {
    if (!built_ || !finiteBox(area) || !std::isfinite(grow))
        return std::nullopt;
    std::vector<std::uint32_t> out = spanning_;
    if (columns_ > 0 && rows_ > 0) {
        const double x0 = (area.x - grow - left_) / cellSize_;
        const double y0 = (area.y - grow - top_) / cellSize_;
        const double x1 = (area.x + area.width + grow - left_) / cellSize_;
        const double y1 = (area.y + area.height + grow - top_) / cellSize_;
        // Past the grid's edge there is nothing filed.
        if (x1 >= 0 && y1 >= 0 && x0 < columns_ && y0 < rows_) {
            const auto cell = [](double at, int count) {
                return static_cast<int>(std::clamp(std::floor(at), 0.0, count - 1.0));
            };
            const int c0 = cell(x0, columns_);
            const int r0 = cell(y0, rows_);
            const int c1 = cell(x1, columns_);
            const int r1 = cell(y1, rows_);
            const double searched =
                static_cast<double>(c1 - c0 + 1) * static_cast<double>(r1 - r0 + 1);
            if (searched > kMaxSearchShare * static_cast<double>(columns_) * rows_)
                return std::nullopt;
            for (int row = r0; row <= r1; ++row) {
                const auto first =
                    static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
                out.insert(out.end(), cellNodes_.begin() + cellStart_[first + c0],
                           cellNodes_.begin() + cellStart_[first + c1 + 1]);
            }
        }
    }
    // Many hits among a list not much larger are put in order by marking them in a bit set and
    // reading it back, which costs a pass over count / 64 words instead of a sort.
    if (out.size() * 16 > count_ / 64) {
        std::vector<std::uint64_t> marked((count_ + 63) / 64, 0);
        for (const std::uint32_t i : out)
            marked[i / 64] |= std::uint64_t{1} << (i % 64);
        out.clear();
        for (std::size_t word = 0; word < marked.size(); ++word)
            for (std::uint64_t bits = marked[word]; bits != 0; bits &= bits - 1)
                out.push_back(static_cast<std::uint32_t>(word * 64 + std::countr_zero(bits)));
        return out;
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace quorvia
