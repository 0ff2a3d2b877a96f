// SPDX-License-Identifier: MIT
#pragma once

namespace quorvia {

// How finely a drawing is made. An interactive view draws text too small to read as one faint
// bar per line, which is all such glyphs show, and so spares shaping tens of thousands of them
// when zoomed out; pictures that are kept, such as exports, draw every glyph.
enum class DrawingDetail : unsigned char { Full, Interactive };

} // namespace quorvia

// Sizes the painter draws with and the reach estimate of a node's drawing must both know.
namespace quorvia::paint_metrics {

// Shape strokes meet in mitred corners, cut off at this many stroke widths (the 2D canvas
// default).
inline constexpr double kMiterLimit = 5;
// A frame's title: its size and its gap above the frame, world units.
inline constexpr double kFrameTitleSize = 11;
inline constexpr double kFrameTitleGap = 6;
// Text whose font is smaller than this many device pixels is drawn as bars in interactive views.
inline constexpr double kTextBarPixels = 3;

} // namespace quorvia::paint_metrics
