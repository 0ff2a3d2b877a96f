// SPDX-License-Identifier: MIT
#include "editor/geometry/lines.h"

#include "base/number_format.h"
#include "editor/geometry/point_math.h"
#include "editor/geometry/shape_geometry.h"
#include "editor/geometry/svg_text.h"
#include "editor/model/bounds.h"
#include "editor/model/model.h"
#include "editor/model/node_pool.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvia {
namespace {

// Returned for unusable input, so callers comparing against a maximum distance reject it without a
// separate check.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A curved line is measured as this many straight pieces: fine enough for a hit tolerance of a
// few units at any bend the editor writes.
constexpr int kCurvePieces = 24;
// Automatic bow of a curved line: a share of its length, capped so long lines stay gentle.
constexpr double kAutoBowRatio = 0.22;
constexpr double kAutoBowMax = 120;
// Anchor candidates whose outlines are this close count as equally near.
constexpr double kAnchorTieDistance = 0.01;
// A target this close to a shape's centre has no direction; it is sent to the top centre.
constexpr double kCentreEpsilon = 0.000001;

// The box is required to be finite so that the ray and distance math below never starts from NaN
// or infinite corners.
std::optional<Bounds> usableBox(const Node& node) {
    const auto box = getNodeBounds(node);
    if (!box || !isFiniteBounds(*box))
        return std::nullopt;
    return box;
}

// A NaN component makes atan2 NaN; finiteOr turns that into 0, so a damaged line still gets
// markers pointing right rather than nowhere.
double directionAngle(Point v) {
    const double angle = std::atan2(v.y, v.x);
    return finiteOr(angle, 0);
}

// How far along the ray from the centre (in multiples of d) the box edge lies, as the
// reciprocal: the ray meets the edge at centre + d / scale. A side of zero length is only
// crossed by a ray running along it.
double boxEdgeScale(double component, double halfSide) {
    // Example: component 30 with half side 50 gives 0.6, so the edge lies at centre + d / 0.6,
    // i.e. 50 units out along that axis.
    if (halfSide > 0)
        return std::fabs(component) / halfSide;
    // On a zero-length side, any motion across it is blocked at once (infinite scale), while no
    // motion along it gives 0 so the other axis decides.
    return component != 0 ? kInfinity : 0;
}

// Null for an absent id, a missing or null entry, or a node without a usable box; visibility and
// lock are not checked here.
const Node* anchorNode(const std::optional<std::string>& id, const OrderedMap<NodePtr>& nodes) {
    if (!id)
        return nullptr;
    const NodePtr* found = nodes.find(*id);
    if (!found || !*found || !usableBox(**found))
        return nullptr;
    return found->get();
}

} // namespace

// With x2 or y2 absent, the end falls back to the start, giving a zero-length line rather than a
// failure.
LineEnds storedLineEnds(const Node& line) {
    return {{line.x, line.y}, {line.x2.value_or(line.x), line.y2.value_or(line.y)}};
}

bool isCurvedLine(const Node& line) {
    return line.lineStyle == "curved";
}

Point curveControlPoint(Point start, Point end, double offsetX, double offsetY) {
    offsetX = finiteOr(offsetX, 0);
    offsetY = finiteOr(offsetY, 0);
    const Point mid{(start.x + end.x) / 2, (start.y + end.y) / 2};
    // Explicit offsets move the midpoint directly; the automatic bow below is used only when both
    // are exactly 0.
    if (offsetX != 0 || offsetY != 0)
        return {mid.x + offsetX, mid.y + offsetY};
    const Point d = end - start;
    double length = std::hypot(d.x, d.y);
    // For coincident ends d is (0, 0), so after this guard the bow vector is zero and the control
    // point is the midpoint.
    if (length == 0)
        length = 1;
    // Example: (0, 0) to (100, 0) has length 100 and bow 22, giving control (50, 22), below the
    // line on screen; a line of length 1000 is capped at 120.
    const double bow = std::min(kAutoBowRatio * length, kAutoBowMax);
    return {mid.x - d.y / length * bow, mid.y + d.x / length * bow};
}

// Uses the stored ends, so for an anchored line the curve matches the drawing only when a resolved
// copy is passed.
Point curveControlPoint(const Node& line) {
    const LineEnds ends = storedLineEnds(line);
    return curveControlPoint(ends.start, ends.end, line.curveOffsetX.value_or(0),
                             line.curveOffsetY.value_or(0));
}

double lineDistance(const Node& line, Point p) {
    const LineEnds ends = storedLineEnds(line);
    if (!isFinitePoint(p) || !isFinitePoint(ends.start) || !isFinitePoint(ends.end))
        return kInfinity;
    if (!isCurvedLine(line))
        return segmentDistance(p, ends.start, ends.end);
    const Point control = curveControlPoint(line);
    double best = kInfinity;
    Point previous = ends.start;
    // The quadratic Bézier is sampled at t = 1/24 … 1, and the distance is the minimum over the
    // straight pieces between consecutive samples.
    for (int i = 1; i <= kCurvePieces; ++i) {
        const double t = static_cast<double>(i) / kCurvePieces;
        const double u = 1 - t;
        const Point next = ends.start * (u * u) + control * (2 * u * t) + ends.end * (t * t);
        best = std::min(best, segmentDistance(p, previous, next));
        previous = next;
    }
    // Guards the NaN that a non-finite control point could produce, keeping the infinity contract
    // for damaged lines.
    return std::isnan(best) ? kInfinity : best;
}

// A linear scan over markerChoices; "none" and any unlisted string both come out as
// MarkerKind::None.
MarkerKind parseMarkerKind(std::optional<std::string_view> value) {
    if (!value)
        return MarkerKind::None;
    for (const MarkerChoice& choice : markerChoices) {
        if (choice.value == *value)
            return choice.kind;
    }
    return MarkerKind::None;
}

MarkerSize markerSize(double strokeWidth) {
    const double w = finiteOr(strokeWidth, 0);
    // Example: stroke width 2 gives length 10, width 7, radius 4 (the minimums); width 5 gives 20,
    // 15 and 6.75.
    return {std::max(4 * w, 10.0), std::max(3 * w, 7.0), std::max(1.35 * w, 4.0)};
}

MarkerAngles markerAngles(const Node& line) {
    const LineEnds ends = storedLineEnds(line);
    if (isCurvedLine(line)) {
        // At the ends of a quadratic Bézier the tangent runs along the control point, so the
        // outward direction is from the control point to each end.
        const Point control = curveControlPoint(line);
        return {directionAngle(ends.start - control), directionAngle(ends.end - control)};
    }
    // A straight line runs outward at each end away from the other end.
    return {directionAngle(ends.start - ends.end), directionAngle(ends.end - ends.start)};
}

std::optional<MarkerShape> markerShape(Point tip, double angle, MarkerKind kind,
                                       double strokeWidth) {
    if (kind == MarkerKind::None || !isFinitePoint(tip) || !std::isfinite(angle) ||
        !std::isfinite(strokeWidth))
        return std::nullopt;
    const MarkerSize size = markerSize(strokeWidth);
    // `u` points outward along the line and `n` across it; `back` is the base of the marker, one
    // marker length from the tip towards the line's interior.
    const Point u{std::cos(angle), std::sin(angle)};
    const Point n{-std::sin(angle), std::cos(angle)};
    const Point across = n * (size.width / 2);
    const Point back = tip - u * size.length;

    MarkerShape shape;
    shape.kind = kind;
    switch (kind) {
    // Already excluded by the guard above; kept so the switch covers every kind.
    case MarkerKind::None:
        return std::nullopt;
    case MarkerKind::Arrow:
    case MarkerKind::Triangle:
        // Arrow and Triangle share the same three corners; only the fill differs.
        shape.filled = kind == MarkerKind::Arrow;
        shape.points = {tip, back + across, back - across};
        break;
    case MarkerKind::Circle:
        shape.centre = tip;
        shape.radius = size.radius;
        break;
    case MarkerKind::Diamond: {
        // The diamond's side corners sit halfway between the tip and the base.
        const Point middle = tip - u * (size.length / 2);
        shape.points = {tip, middle + across, back, middle - across};
        break;
    }
    case MarkerKind::Square:
        // The square reaches one marker length back from the tip and the marker width across.
        shape.points = {tip + across, tip + across - u * size.length,
                        tip - across - u * size.length, tip - across};
        break;
    case MarkerKind::Bar:
        // The bar is a segment across the line at the tip, drawn as a stroke.
        shape.filled = false;
        shape.points = {tip + across, tip - across};
        break;
    }
    return shape;
}

std::string markerSvg(Point tip, double angle, MarkerKind kind, std::string_view colour,
                      double strokeWidth) {
    const auto shape = markerShape(tip, angle, kind, strokeWidth);
    if (!shape)
        return {};
    switch (shape->kind) {
    case MarkerKind::None:
        return {};
    case MarkerKind::Circle:
        // The round marker is written as a filled circle.
        return "<circle" + svgAttribute("cx", formatNumber(shape->centre.x)) +
               svgAttribute("cy", formatNumber(shape->centre.y)) +
               svgAttribute("r", formatNumber(shape->radius)) + svgAttribute("fill", colour) + "/>";
    case MarkerKind::Bar:
        // The bar is written as a round-capped line at the line's stroke width.
        return "<line" + svgAttribute("x1", formatNumber(shape->points[0].x)) +
               svgAttribute("y1", formatNumber(shape->points[0].y)) +
               svgAttribute("x2", formatNumber(shape->points[1].x)) +
               svgAttribute("y2", formatNumber(shape->points[1].y)) +
               svgAttribute("stroke", colour) +
               svgAttribute("stroke-width", formatNumber(strokeWidth)) +
               svgAttribute("stroke-linecap", "round") + "/>";
    case MarkerKind::Triangle:
        // The triangle is written as an outlined polygon, matching its unfilled MarkerShape.
        return "<polygon" + svgAttribute("points", pointsToSvgList(shape->points)) +
               svgAttribute("fill", "none") + svgAttribute("stroke", colour) +
               svgAttribute("stroke-width", formatNumber(strokeWidth)) +
               svgAttribute("stroke-linejoin", "round") + "/>";
    case MarkerKind::Arrow:
    case MarkerKind::Diamond:
    case MarkerKind::Square:
        // The filled kinds are written as polygons filled with the line colour.
        return "<polygon" + svgAttribute("points", pointsToSvgList(shape->points)) +
               svgAttribute("fill", colour) + "/>";
    }
    // Reached only for a value outside the listed kinds.
    return {};
}

std::vector<double> dashPattern(std::optional<std::string_view> lineDash) {
    // An absent optional compares unequal to both strings, so it falls through to solid.
    if (lineDash == "dashed")
        return {10, 6};
    if (lineDash == "dotted")
        return {2, 6};
    return {};
}

std::string svgDashArray(std::optional<std::string_view> lineDash) {
    std::string text;
    // Lengths are joined with single spaces, e.g. {10, 6} becomes "10 6".
    for (const double length : dashPattern(lineDash)) {
        if (!text.empty())
            text += ' ';
        text += formatNumber(length);
    }
    return text;
}

bool isAnchorable(NodeType type) {
    switch (type) {
    case NodeType::Frame:
    case NodeType::Rectangle:
    case NodeType::Ellipse:
    case NodeType::Polygon:
    case NodeType::Star:
    case NodeType::Vector:
    case NodeType::Group:
    case NodeType::Instance:
        return true;
    case NodeType::Page:
    case NodeType::Image:
    case NodeType::Line:
    case NodeType::Text:
    case NodeType::Unknown:
        return false;
    }
    // Reached only for a NodeType value outside the listed ones.
    return false;
}

Point projectToOutline(const Node& node, Point target) {
    const auto box = usableBox(node);
    if (!box || !isFinitePoint(target))
        return target;
    // The node is treated as unrotated: the target is turned back by the rotation around the
    // centre, projected onto the axis-aligned outline, then turned forward again.
    const double rotation = finiteOr(node.rotation, 0);
    const Point centre{box->x + box->width / 2, box->y + box->height / 2};
    const Point d = rotatePoint(target, centre, -rotation) - centre;

    Point onOutline;
    if (std::fabs(d.x) < kCentreEpsilon && std::fabs(d.y) < kCentreEpsilon) {
        onOutline = {centre.x, box->y};
    } else if (node.type == NodeType::Ellipse) {
        // A zero semi-axis is replaced by 1 to avoid dividing by zero.
        double a = std::fabs(box->width / 2);
        double b = std::fabs(box->height / 2);
        if (a == 0)
            a = 1;
        if (b == 0)
            b = 1;
        // Scaling d by 1 / hypot(x/a, y/b) puts it on the ellipse: with a = 50, b = 25 and d =
        // (100, 0), hypot is 2, giving centre + (50, 0).
        onOutline = centre + d * (1 / std::hypot(d.x / a, d.y / b));
    } else {
        // The larger scale belongs to the edge the ray hits first: half sides 50 × 25 and d =
        // (100, 25) give scales 2 and 1, so the point is centre + (50, 12.5) on the right edge.
        const double scale = std::max(boxEdgeScale(d.x, std::fabs(box->width / 2)),
                                      boxEdgeScale(d.y, std::fabs(box->height / 2)));
        // A box without area: the only outline point left on the ray is the centre.
        onOutline = std::isfinite(scale) ? centre + d * (1 / scale) : centre;
    }
    const Point result = rotatePoint(onOutline, centre, rotation);
    // A non-finite result falls back to the target, as for an unusable box.
    return isFinitePoint(result) ? result : target;
}

double anchorDistance(const Node& node, Point p) {
    if (!usableBox(node) || !isFinitePoint(p))
        return kInfinity;
    // Points inside a shape are measured to the outline too, so a point deep inside a large shape
    // can be out of anchor range.
    return distance(p, projectToOutline(node, p));
}

NodePtr findAnchorTarget(Point p, std::span<const NodePtr> candidates, std::string_view excludedId,
                         double maxDistance) {
    if (!isFinitePoint(p))
        return nullptr;
    NodePtr best;
    double bestDistance = kInfinity;
    double bestArea = kInfinity;
    for (const NodePtr& node : candidates) {
        if (!node || (!excludedId.empty() && node->id == excludedId) || !node->visible ||
            node->locked || !isAnchorable(node->type))
            continue;
        const auto box = usableBox(*node);
        if (!box)
            continue;
        const double d = anchorDistance(*node, p);
        // Written as a negated <= so a NaN distance is rejected as well.
        if (!(d <= maxDistance))
            continue;
        const double area = std::fabs(box->width * box->height);
        // Distances within the tie window are decided by area, e.g. 5.000 against 5.005 goes to
        // the smaller box; an equal area keeps the earlier candidate because the test is strict.
        const bool replaces =
            !best || (std::fabs(d - bestDistance) <= kAnchorTieDistance ? area < bestArea
                                                                        : d < bestDistance);
        if (replaces) {
            best = node;
            bestDistance = d;
            bestArea = area;
        }
    }
    return best;
}

LineEnds resolveLineEnds(const Node& line, const OrderedMap<NodePtr>& nodes) {
    const LineEnds stored = storedLineEnds(line);
    const Node* startNode = anchorNode(line.startAnchor, nodes);
    const Node* endNode = anchorNode(line.endAnchor, nodes);
    LineEnds resolved = stored;
    if (startNode && endNode) {
        // Both anchored: first find where the start outline faces the end centre, then place the
        // end on its outline towards that point, and finally the start towards the resolved end,
        // so both ends face each other.
        const Point towardsEnd = projectToOutline(*startNode, nodeCentre(*endNode));
        resolved.end = projectToOutline(*endNode, towardsEnd);
        resolved.start = projectToOutline(*startNode, resolved.end);
    } else if (startNode) {
        // Only one end anchored: it faces the other end's stored position.
        resolved.start = projectToOutline(*startNode, stored.end);
    } else if (endNode) {
        resolved.end = projectToOutline(*endNode, stored.start);
    }
    // Each end falls back on its own, so a failure on one side leaves the other resolved.
    if (!isFinitePoint(resolved.start))
        resolved.start = stored.start;
    if (!isFinitePoint(resolved.end))
        resolved.end = stored.end;
    return resolved;
}

NodePtr withResolvedEnds(const NodePtr& line, const OrderedMap<NodePtr>& nodes) {
    // Non-lines and null pass through unchanged.
    if (!line || line->type != NodeType::Line)
        return line;
    const LineEnds resolved = resolveLineEnds(*line, nodes);
    // Returning the same pointer when nothing moved keeps unchanged lines as the very same record.
    if (resolved == storedLineEnds(*line))
        return line;
    // Only the four coordinates are overwritten; anchors and all other fields are left as
    // makeEditableNode gives them.
    auto copy = makeEditableNode(*line);
    copy->x = resolved.start.x;
    copy->y = resolved.start.y;
    copy->x2 = resolved.end.x;
    copy->y2 = resolved.end.y;
    return copy;
}

NodePatch linePatch(const AnchoredLine& line) {
    NodePatch patch;
    patch.x.set(line.ends.start.x);
    patch.y.set(line.ends.start.y);
    patch.x2.set(line.ends.end.x);
    patch.y2.set(line.ends.end.y);
    // Each anchor is either set or removed, so a freed end drops any anchor the stored line had.
    if (line.startAnchor)
        patch.startAnchor.set(*line.startAnchor);
    else
        patch.startAnchor.remove();
    if (line.endAnchor)
        patch.endAnchor.set(*line.endAnchor);
    else
        patch.endAnchor.remove();
    return patch;
}

AnchoredLine anchorNewLine(Point s, Point e, const OrderedMap<NodePtr>& nodes,
                           std::span<const NodePtr> candidates) {
    const bool startUsable = isFinitePoint(s);
    const bool endUsable = isFinitePoint(e);
    // A non-finite end takes the other end's position, or the origin when both are bad, and is
    // later skipped for anchoring.
    if (!startUsable)
        s = endUsable ? e : Point{};
    if (!endUsable)
        e = startUsable ? s : Point{};
    NodePtr startTarget = startUsable ? findAnchorTarget(s, candidates) : nullptr;
    NodePtr endTarget = endUsable ? findAnchorTarget(e, candidates) : nullptr;
    // A line whose ends both land on one shape would collapse onto its outline.
    if (startTarget && endTarget && startTarget->id == endTarget->id) {
        startTarget = nullptr;
        endTarget = nullptr;
    }

    // A scratch node carrying only ends and anchors, built so resolveLineEnds can place the
    // anchored ends.
    Node line;
    line.type = NodeType::Line;
    line.x = s.x;
    line.y = s.y;
    line.x2 = e.x;
    line.y2 = e.y;
    if (startTarget)
        line.startAnchor = startTarget->id;
    if (endTarget)
        line.endAnchor = endTarget->id;
    // The returned ends are already resolved, so stored coordinates sit on the outlines they
    // attach to.
    return {resolveLineEnds(line, nodes), line.startAnchor, line.endAnchor};
}

AnchoredLine dragLineEnd(const Node& line, LineEndpoint which, Point q,
                         const OrderedMap<NodePtr>& nodes, std::span<const NodePtr> candidates) {
    // Starting from the drawn ends keeps the end that is not dragged where it is currently shown.
    const LineEnds current = resolveLineEnds(line, nodes);
    if (!isFinitePoint(q))
        return {current, line.startAnchor, line.endAnchor};

    Node moved = line;
    moved.x = current.start.x;
    moved.y = current.start.y;
    moved.x2 = current.end.x;
    moved.y2 = current.end.y;
    const bool start = which == LineEndpoint::Start;
    // References into `moved`, so the changes below land in the anchors that are returned.
    std::optional<std::string>& draggedAnchor = start ? moved.startAnchor : moved.endAnchor;
    std::optional<std::string>& otherAnchor = start ? moved.endAnchor : moved.startAnchor;

    NodePtr target;
    if (draggedAnchor) {
        // The held shape is looked up in `nodes`, not `candidates`, and is kept only while
        // visible, unlocked and anchorable; within 32 units it stays even when another shape is
        // nearer, so an end attached at 16 does not flicker off.
        const NodePtr held = nodes.get(*draggedAnchor);
        if (held && isAnchorable(held->type) && held->visible && !held->locked &&
            anchorDistance(*held, q) <= kAnchorKeepDistance)
            target = held;
    }
    if (!target)
        target = findAnchorTarget(q, candidates, line.id);

    Point position = q;
    if (target) {
        draggedAnchor = target->id;
        // Both ends on one shape would collapse onto its outline, so the other end is freed.
        if (otherAnchor == target->id)
            otherAnchor.reset();
        position = projectToOutline(*target, q);
    } else {
        // With no target the end goes free at the pointer.
        draggedAnchor.reset();
    }
    if (start) {
        moved.x = position.x;
        moved.y = position.y;
    } else {
        moved.x2 = position.x;
        moved.y2 = position.y;
    }
    // Resolved again because an anchored other end must now face the new position.
    return {resolveLineEnds(moved, nodes), moved.startAnchor, moved.endAnchor};
}

} // namespace quorvia
