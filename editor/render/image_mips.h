// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QSizeF>
#include <vector>

namespace quorvia {

// Reduced copies of a picture stop once the next half would be shorter than this on its longer
// side; a smaller picture has none.
inline constexpr int kSmallestReducedSide = 256;

// Successive halves of a large picture, smoothly scaled, largest first. Drawing a picture much
// smaller than it is samples every one of its pixels; drawing from the nearest copy does not.
// Costs about a third of the picture's memory and a few times as long as copying it, so it is
// made off the interface thread.
std::vector<QImage> halvedCopies(const QImage& picture);

// The smallest of the picture and its halves that is at least `pixels` large on both sides
// (the picture itself when none is), so a copy is only ever scaled down when drawn.
const QImage& copyFor(const QImage& picture, const std::vector<QImage>& halves, QSizeF pixels);

} // namespace quorvia
