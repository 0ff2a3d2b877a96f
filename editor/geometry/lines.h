// SPDX-License-Identifier: MIT
#pragma once

#include "base/ordered_map.h"
#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvia {

// Distance in world units from p to the line as drawn (straight, or its flattened curve).
// Infinity when p or the line's numbers are not finite, so a damaged line is never hit.
double lineDistance(const Node& line, Point p);

// The two drawn ends of a line, absolute world coordinates.
struct LineEnds {
    Point start;
    Point end;

    bool operator==(const LineEnds&) const = default;
};

// The line's stored ends (a missing x2, y2 falls back to x, y).
LineEnds storedLineEnds(const Node& line);
bool isCurvedLine(const Node& line);

// The control point of a curved line's quadratic Bézier curve: the midpoint of the ends moved
// by the offsets, or, when both offsets are 0, bowed sideways by 22% of the length (at most
// 120), to the right of the direction of travel (downwards for a line drawn left to right).
// Non-finite offsets count as 0.
Point curveControlPoint(Point start, Point end, double offsetX, double offsetY);
// The same for a line node, with its curveOffsetX and curveOffsetY (absent: 0) and its ends as
// stored in it (pass a resolved copy to get the drawn curve).
Point curveControlPoint(const Node& line);

// The end markers. The order is the order of the choices offered for them.
enum class MarkerKind { None, Arrow, Triangle, Circle, Diamond, Square, Bar };
struct MarkerChoice {
    MarkerKind kind;
    std::string_view value; // as stored in startEndpoint / endEndpoint
    std::string_view label; // as shown to the user
};
inline constexpr std::array<MarkerChoice, 7> markerChoices{{
    {MarkerKind::None, "none", "None"},
    {MarkerKind::Arrow, "arrow", "Arrow"},
    {MarkerKind::Triangle, "triangle", "Triangle"},
    {MarkerKind::Circle, "circle", "Round"},
    {MarkerKind::Diamond, "diamond", "Diamond"},
    {MarkerKind::Square, "square", "Square"},
    {MarkerKind::Bar, "bar", "Bar"},
}};
// None for an absent or unknown value.
MarkerKind parseMarkerKind(std::optional<std::string_view> value);

// Marker dimensions in world units for a stroke width: length along the line, width across it,
// radius of the round marker. They never go below 10, 7 and 4, so thin lines keep visible ends.
struct MarkerSize {
    double length = 0;
    double width = 0;
    double radius = 0;

    bool operator==(const MarkerSize&) const = default;
};
MarkerSize markerSize(double strokeWidth);

// The directions, in radians (clockwise on screen, 0 pointing right), in which the line runs
// out at its start and at its end, so that markers point outward along it. Uses the ends
// stored in the node.
struct MarkerAngles {
    double start = 0;
    double end = 0;

    bool operator==(const MarkerAngles&) const = default;
};
MarkerAngles markerAngles(const Node& line);

// A marker's outline as data for the drawing surface. For a circle, `centre` and `radius`; for
// a bar, the two ends of the segment in `points`; otherwise the closed polygon's corners in
// `points`. `filled` shapes are filled with the line's colour, the others stroked with it at
// its width (and the line's dash pattern, which the surface still has set).
struct MarkerShape {
    MarkerKind kind = MarkerKind::None;
    bool filled = true;
    std::vector<Point> points;
    Point centre;
    double radius = 0;

    bool operator==(const MarkerShape&) const = default;
};
// The marker at `tip` facing `angle` (radians). None for MarkerKind::None or non-finite input.
std::optional<MarkerShape> markerShape(Point tip, double angle, MarkerKind kind,
                                       double strokeWidth);
// The marker as one SVG element (empty text for none). SVG markers are always solid.
std::string markerSvg(Point tip, double angle, MarkerKind kind, std::string_view colour,
                      double strokeWidth);

// Dash lengths in world units, on/off pairs, not scaled by the stroke width; empty for solid
// (and any value other than "dashed" or "dotted").
std::vector<double> dashPattern(std::optional<std::string_view> lineDash);
// The same as an SVG stroke-dasharray value: "10 6", "2 6" or empty.
std::string svgDashArray(std::optional<std::string_view> lineDash);

// Within this many world units of a shape's outline a line end attaches to it, whatever the
// zoom. An end already attached stays until the pointer is further than the keep distance.
inline constexpr double kAnchorDistance = 16;
inline constexpr double kAnchorKeepDistance = 2 * kAnchorDistance;

// Frames, groups, instances and the shapes can hold line ends; lines, texts, images and pages
// cannot.
bool isAnchorable(NodeType type);

// Where the ray from the centre of the node's box towards `target` crosses its outline: the
// inscribed ellipse for ellipses, the box for every other type, both turned with the node's
// rotation. A target at the centre gives the top centre; targets inside are pushed out. A node
// without a usable box, or a non-finite target, gives the target itself.
Point projectToOutline(const Node& node, Point target);
// Distance from p to projectToOutline(node, p); infinity for a node without a usable box.
double anchorDistance(const Node& node, Point p);

// The node an end at p attaches to: among visible, unlocked, anchorable candidates with a box,
// other than `excludedId` (when not empty), the one whose outline is nearest within
// `maxDistance`. Distances within 0.01 of each other go to the smaller box; a full tie to the
// earlier candidate. Null when none qualifies.
NodePtr findAnchorTarget(Point p, std::span<const NodePtr> candidates,
                         std::string_view excludedId = {}, double maxDistance = kAnchorDistance);

// The ends a line is drawn with. Anchored ends sit on their shape's outline facing the other
// end (both anchored: along the line between the two centres); an anchor id with no node in
// `nodes`, or whose node has no box, counts as free. The anchor's visibility and lock do not
// matter. A computed end that is not finite falls back to the stored one.
LineEnds resolveLineEnds(const Node& line, const OrderedMap<NodePtr>& nodes);
// `line` itself when its drawn ends equal the stored ones, else a copy with resolved ends.
NodePtr withResolvedEnds(const NodePtr& line, const OrderedMap<NodePtr>& nodes);

// Ends and anchors for a line being drawn or having an end dragged: `ends` are what to store in
// x, y, x2, y2; an empty anchor means that end is free.
struct AnchoredLine {
    LineEnds ends;
    std::optional<std::string> startAnchor;
    std::optional<std::string> endAnchor;

    bool operator==(const AnchoredLine&) const = default;
};
// The patch that stores the result in a line: the four coordinates, and each anchor set or
// removed.
NodePatch linePatch(const AnchoredLine& line);

// A line drawn from s to e: each end attaches to the shape it was put down near; both ends near
// the same shape attach to nothing. A non-finite end collapses onto the other end (or the
// origin) and attaches to nothing.
AnchoredLine anchorNewLine(Point s, Point e, const OrderedMap<NodePtr>& nodes,
                           std::span<const NodePtr> candidates);

enum class LineEndpoint { Start, End };
// The line with one end dragged to q (the snapped pointer). An anchored end keeps its shape
// while q stays within the keep distance of it, else it attaches to whatever findAnchorTarget
// offers (never the line itself) or goes free at q. Attaching to the shape the other end holds
// frees the other end. A non-finite q changes nothing.
AnchoredLine dragLineEnd(const Node& line, LineEndpoint which, Point q,
                         const OrderedMap<NodePtr>& nodes, std::span<const NodePtr> candidates);

} // namespace quorvia
