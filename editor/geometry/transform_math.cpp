// SPDX-License-Identifier: MIT
#include "editor/geometry/transform_math.h"

#include "editor/geometry/vector_path.h"
#include "editor/model/bounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvia {
namespace {

// The point of the start box (local to it) that stays put while a handle is dragged.
Point oppositeAnchor(ResizeHandle handle, const Bounds& b) {
    // The anchor is the corner or edge midpoint opposite the handle: NE keeps (0, height), the
    // bottom-left corner.
    switch (handle) {
    case ResizeHandle::NW:
        return {b.width, b.height};
    case ResizeHandle::N:
        return {b.width / 2, b.height};
    case ResizeHandle::NE:
        return {0, b.height};
    case ResizeHandle::E:
        return {0, b.height / 2};
    case ResizeHandle::SE:
        return {0, 0};
    case ResizeHandle::S:
        return {b.width / 2, 0};
    case ResizeHandle::SW:
        return {b.width, 0};
    case ResizeHandle::W:
        return {b.width, b.height / 2};
    }
    // Reached only for a value outside the listed handles, which gets the box origin.
    return {0, 0};
}

// JavaScript-style rounding: halves go up.
double roundHalfUp(double value) {
    // 2.5 gives 3 and -2.5 gives -2.
    return std::floor(value + 0.5);
}

} // namespace

void moveNode(Node& node, double dx, double dy) {
    node.x += dx;
    node.y += dy;
    // Only lines carry a second endpoint, and it shifts with the first; absent ends stay absent.
    if (node.type == NodeType::Line) {
        if (node.x2)
            *node.x2 += dx;
        if (node.y2)
            *node.y2 += dy;
    }
}

NodePatch moveNodePatch(const Node& node, double dx, double dy) {
    NodePatch patch;
    // The patch always sets x and y. It sets x2 and y2 only for a line that has them.
    patch.x.set(node.x + dx);
    patch.y.set(node.y + dy);
    if (node.type == NodeType::Line) {
        if (node.x2)
            patch.x2.set(*node.x2 + dx);
        if (node.y2)
            patch.y2.set(*node.y2 + dy);
    }
    return patch;
}

std::optional<ResizedBox> resizeBox(const Node& node, ResizeHandle handle, const Bounds& start,
                                    Point pointer, bool shift,
                                    std::span<const VectorPoint> startPoints) {
    // These types return no box, so the caller gets nothing to apply.
    if (node.type == NodeType::Line || node.type == NodeType::Text || node.type == NodeType::Page)
        return std::nullopt;
    const Bounds& b = start;
    const double right = b.x + b.width;
    const double bottom = b.y + b.height;
    double x = b.x, y = b.y, width = b.width, height = b.height;
    switch (handle) {
    case ResizeHandle::NW:
        // The pointer becomes the dragged corner and the opposite sides stay fixed. With SE, start
        // (0, 0, 100, 50) and pointer (120, 80), the width becomes 120 and the height 80.
        x = pointer.x, y = pointer.y, width = right - pointer.x, height = bottom - pointer.y;
        break;
    case ResizeHandle::N:
        y = pointer.y, height = bottom - pointer.y;
        break;
    case ResizeHandle::NE:
        y = pointer.y, width = pointer.x - b.x, height = bottom - pointer.y;
        break;
    case ResizeHandle::E:
        width = pointer.x - b.x;
        break;
    case ResizeHandle::SE:
        width = pointer.x - b.x, height = pointer.y - b.y;
        break;
    case ResizeHandle::S:
        height = pointer.y - b.y;
        break;
    case ResizeHandle::SW:
        x = pointer.x, width = right - pointer.x, height = pointer.y - b.y;
        break;
    case ResizeHandle::W:
        x = pointer.x, width = right - pointer.x;
        break;
    }
    // Past the fixed side the box turns over.
    const double flipX = width < 0 ? -1 : 1;
    const double flipY = height < 0 ? -1 : 1;
    // Example: E handle, b.x 100, width 50 and pointer.x 60 give width -40. That becomes x 60 and
    // width 40, with flipX -1.
    if (width < 0)
        x += width, width = -width;
    if (height < 0)
        y += height, height = -height;
    if (shift)
        width = height = std::max(width, height);
    // The negated tests also reject NaN sides.
    if (!(width >= kMinResizeSide) || !(height >= kMinResizeSide) ||
        !isFiniteBounds({x, y, width, height}))
        return std::nullopt;
    if (node.type != NodeType::Vector)
        return ResizedBox{{x, y, width, height}, std::nullopt};

    // A start side of 0 gives no scale factor.
    if (!(b.width != 0) || !(b.height != 0))
        return std::nullopt;
    double sx = width / b.width;
    double sy = height / b.height;
    const Point anchor = oppositeAnchor(handle, b);
    if (shift) {
        // A path keeps its proportions about the anchor rather than becoming square.
        sx = sy = std::min(sx, sy);
    }
    // A flipped box mirrors the path about the anchor, so the path stays inside its box.
    const double kx = sx * flipX;
    const double ky = sy * flipY;
    if (shift) {
        // The left edge is the smaller of where local 0 and local width land after scaling about
        // the anchor. With anchor.x 100, width 100 and kx 0.5, those are 50 and 100, so the box
        // spans 50 to 100.
        const double left = std::min(anchor.x * (1 - kx), anchor.x + (b.width - anchor.x) * kx);
        const double top = std::min(anchor.y * (1 - ky), anchor.y + (b.height - anchor.y) * ky);
        x = b.x + left;
        y = b.y + top;
        width = b.width * sx;
        height = b.height * sy;
    }
    // The points are scaled about the anchor in the start box's local coordinates, then shifted by
    // the origin's move so that they stay local to the new box.
    auto points =
        translateVectorPoints(scaleVectorPoints(startPoints, anchor, kx, ky), b.x - x, b.y - y);
    return ResizedBox{{x, y, width, height}, std::move(points)};
}

double pointerAngle(Point centre, Point p) {
    // The angle is in radians; with y growing downwards on screen it grows clockwise.
    return std::atan2(p.y - centre.y, p.x - centre.x);
}

double rotationFor(double startRotation, double startAngle, double angle, bool shift) {
    // The pointer's turn since the drag began, in radians, is converted to degrees and added to
    // the start rotation.
    const double rotation = startRotation + (angle - startAngle) * 180 / std::numbers::pi;
    if (!shift)
        return rotation;
    // The angle snaps to the nearest step, and a rotation exactly halfway between two steps takes
    // the higher one.
    return roundHalfUp(rotation / kRotationStepDegrees) * kRotationStepDegrees;
}

Point squareDelta(Point delta) {
    // Both axes take the larger magnitude and keep their own signs: (3, -7) becomes (7, -7).
    const double side = std::max(std::fabs(delta.x), std::fabs(delta.y));
    return {delta.x < 0 ? -side : side, delta.y < 0 ? -side : side};
}

} // namespace quorvia
