// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace quorvia {

// Grab distances around the drawn chrome, in logical pixels (divided by the zoom for world
// units), measured to the centre of what is grabbed. The drawn handles are 8 pixels across.
inline constexpr double kLineEndGrabPixels = 8.0 / 2 + 6;
inline constexpr double kRotationGrabPixels = 8.0 / 2 + 4;
inline constexpr double kResizeGrabPixels = 8.0 / 2 + 2;
// A press this close to the first point of a pen path of 3 or more points closes it.
inline constexpr double kPenCloseGrabPixels = 10;
// How far the pointer must travel from the press, in logical pixels, before a pan, a move or a
// marquee starts (and before a release counts as a drag).
inline constexpr double kDragDeadZonePixels = 4;
// A marquee narrower and shorter than this (world units) selects nothing.
inline constexpr double kMinMarqueeSide = 4;
// Resizing never makes a box smaller than this on either side (world units).
inline constexpr double kMinResizeSide = 4;
// Shift turns rotation in steps of this many degrees.
inline constexpr double kRotationStepDegrees = 15;

// Moves the node by dx, dy: its position and, for a line, its far end (everything else a node
// stores is relative to its position).
void moveNode(Node& node, double dx, double dy);
// The same move as a patch of the fields it changes.
NodePatch moveNodePatch(const Node& node, double dx, double dy);

// The eight resize handles, in the order they are drawn and tried for a press.
enum class ResizeHandle : std::uint8_t { NW, N, NE, E, SE, S, SW, W };
inline constexpr std::array<ResizeHandle, 8> kResizeHandles{
    ResizeHandle::NW, ResizeHandle::N, ResizeHandle::NE, ResizeHandle::E,
    ResizeHandle::SE, ResizeHandle::S, ResizeHandle::SW, ResizeHandle::W};

// A resized node's new box, and for a vector its points (local to the new box).
struct ResizedBox {
    Bounds box;
    std::optional<std::vector<VectorPoint>> points;

    bool operator==(const ResizedBox&) const = default;
};

// The box a handle dragged to `pointer` gives a node whose box was `start` when the drag began,
// along the world axes whatever the node's rotation. Past its fixed side the box flips; with
// `shift` width and height both take the larger of the two. None while either side would be
// below kMinResizeSide (the node keeps its last size), and for lines, texts and pages.
// A vector's `startPoints` (local to `start`) are scaled about the point opposite the handle,
// mirrored when the box flips; with `shift` it keeps its proportions instead of turning square.
// Its start box must have an area.
std::optional<ResizedBox> resizeBox(const Node& node, ResizeHandle handle, const Bounds& start,
                                    Point pointer, bool shift,
                                    std::span<const VectorPoint> startPoints);

// The angle of `p` about `centre`, radians, clockwise on screen from the +x axis.
double pointerAngle(Point centre, Point p);
// The rotation (degrees) of a node turned from `startRotation` by the pointer's turn from
// `startAngle` to `angle` (radians). With `shift` it is rounded to a multiple of 15 degrees.
// Not wrapped into any range.
double rotationFor(double startRotation, double startAngle, double angle, bool shift);

// A shape drag's deltas with Shift: both become the larger magnitude, each keeping its own sign
// (0 counts as positive), so the shape is square.
Point squareDelta(Point delta);

} // namespace quorvia
