// SPDX-License-Identifier: MIT
#pragma once

namespace quorvia {

// A position in world units (one unit is one logical pixel at zoom 1); x grows to the right,
// y grows downwards.
struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
};

// An axis-aligned box in world units: (x, y) is the top-left corner. Width and height are not
// negative for node bounds; a rubber-band rectangle being dragged may carry negative ones.
struct Bounds {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Bounds&) const = default;
};

} // namespace quorvia
