// SPDX-License-Identifier: MIT
#pragma once

namespace quorvia {

// The longest side a placed picture is shown at, in world units, whatever its pixel size.
inline constexpr double kImageDisplayLimit = 1200;

// A picture's box on the canvas, in world units.
struct ImageDisplaySize {
    double width = 0;
    double height = 0;

    bool operator==(const ImageDisplaySize&) const = default;
};

// A picture of `width` × `height` pixels as placed: unchanged when both sides are within
// `limit`, else scaled so the longer side is `limit`, each side rounded to a whole unit (halves
// up) and never below 1, so a 5000 × 1 strip stays visible.
ImageDisplaySize fitImageDisplaySize(double width, double height,
                                     double limit = kImageDisplayLimit);

} // namespace quorvia
