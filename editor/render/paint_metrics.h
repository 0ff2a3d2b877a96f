// SPDX-License-Identifier: MIT
#pragma once

// Sizes the painter draws with and the reach estimate of a node's drawing must both know.
namespace quorvia::paint_metrics {

// Shape strokes meet in mitred corners, cut off at this many stroke widths (the 2D canvas
// default).
inline constexpr double kMiterLimit = 5;
// A frame's title: its size and its gap above the frame, world units.
inline constexpr double kFrameTitleSize = 11;
inline constexpr double kFrameTitleGap = 6;

} // namespace quorvia::paint_metrics
