// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorvia {

struct NodeReach;

// The nodes of a draw list filed by where their reach boxes lie, so that a frame finds the few
// nodes near its view among many without looking at each. The world area of the boxes is cut
// into square cells and each node is filed under every cell its box meets; nodes spanning many
// cells are kept apart and always offered.
class ReachGrid {
public:
    ReachGrid() = default;
    explicit ReachGrid(std::span<const NodeReach> reach);

    // Whether the grid was built for a list of this many nodes.
    bool indexes(std::size_t count) const { return built_ && count == count_; }
    // The largest shadow reach of any node, in surface pixels.
    double maxShadowPixels() const { return maxShadowPixels_; }

    // Every node whose box, grown by `grow` world units, may meet the area, in ascending order
    // and each once; possibly some that do not. None when the grid cannot narrow the search
    // down much, and the caller should look at every node.
    std::optional<std::vector<std::uint32_t>> near(const Bounds& area, double grow) const;

private:
    bool built_ = false;
    std::size_t count_ = 0;
    double maxShadowPixels_ = 0;
    double left_ = 0;
    double top_ = 0;
    double cellSize_ = 1;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::uint32_t> cellStart_; // cells + 1 offsets into cellNodes_
    std::vector<std::uint32_t> cellNodes_;
    std::vector<std::uint32_t> spanning_; // nodes filed under no cell: offered always
};

} // namespace quorvia
