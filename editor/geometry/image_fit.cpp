// SPDX-License-Identifier: MIT
#include "editor/geometry/image_fit.h"

#include <algorithm>
#include <cmath>

namespace quorvia {

ImageDisplaySize fitImageDisplaySize(double width, double height, double limit) {
    if (width <= limit && height <= limit)
        return {width, height};
    // The factor makes the longer side exactly `limit`: 3000 × 1500 at limit 1200 gives 0.4, so
    // 1200 × 600, while 5000 × 1 gives 1200 × 1.
    const double factor = limit / std::max(width, height);
    const auto side = [factor](double pixels) {
        return std::max(1.0, std::floor(pixels * factor + 0.5));
    };
    return {side(width), side(height)};
}

} // namespace quorvia
