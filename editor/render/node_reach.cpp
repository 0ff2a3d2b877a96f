// SPDX-License-Identifier: MIT
#include "editor/geometry/lines.h"
#include "editor/geometry/point_math.h"
#include "editor/geometry/shape_geometry.h"
#include "editor/model/bounds.h"
#include "editor/model/model.h"
#include "editor/render/drop_shadow.h"
#include "editor/render/paint_metrics.h"
#include "editor/render/render_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace quorvia {
namespace {

// Text is measured only when drawn; until then an upper bound stands in: no glyph advance
// beyond this many em per UTF-16 unit, and an em of overhang on every side.
constexpr double kMaxAdvanceEm = 2;
// Characters of the title besides the name: " · 99999 × 99999" and room for long numbers.
constexpr double kTitleExtraUnits = 32;
using paint_metrics::kFrameTitleGap;
using paint_metrics::kFrameTitleSize;
using paint_metrics::kMiterLimit;

// A growing box; empty until the first point.
struct Extent {
    // Infinite starting sides make the first add set all four. Growing an empty extent leaves it
    // empty, since infinities stay infinite.
    double left = std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();

    void add(Point p) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    // Adds the two opposite corners, so the extent takes in the whole box.
    void add(const Bounds& b) {
        add(Point{b.x, b.y});
        add(Point{b.x + b.width, b.y + b.height});
    }
    void grow(double by) {
        left -= by;
        top -= by;
        right += by;
        bottom += by;
    }
    // Written as a negation so that a side that is not a number also counts as empty.
    bool empty() const { return !(left <= right && top <= bottom); }
    Bounds box() const { return {left, top, right - left, bottom - top}; }
};

// Half the stroke width, or 0 when the width is unset, not finite or not positive, so a bad width
// adds no reach.
double strokeHalf(const Node& node) {
    const double width = node.strokeWidth.value_or(0);
    return std::isfinite(width) && width > 0 ? width / 2 : 0;
}

// UTF-16 length of the longest line and the number of lines.
struct TextShape {
    double longestUnits = 0;
    int lines = 1;
};

// Counts UTF-16 units from UTF-8 bytes. Continuation bytes (10xxxxxx) add nothing, and a lead byte
// of 0xF0 or above adds two. "ab\né" gives 2 lines with 2 units as the longest, since é's second
// byte is skipped. Empty text is one line of 0 units.
TextShape measureText(std::string_view text) {
    TextShape shape;
    double units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
            shape.longestUnits = std::max(shape.longestUnits, units);
            units = 0;
            ++shape.lines;
        } else if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1; // four-byte sequences are surrogate pairs
        }
    }
    shape.longestUnits = std::max(shape.longestUnits, units);
    return shape;
}

// Bounds text by its worst case without shaping it. A line is at most longestUnits × size × 2
// wide, and since the anchor may set it anywhere across the box, that width is added on both
// sides. With size 10, 5 units and box x 0 width 50, this gives −100 to 150 before the 10-unit
// overhang. Min and max keep the rows ordered even with a negative line height.
std::optional<Extent> textExtent(const Node& node, const Bounds& box) {
    const double size = node.fontSize.value_or(kDefaultFontSize);
    const double lineHeight = node.lineHeight.value_or(1.2);
    if (!std::isfinite(size) || size <= 0 || !std::isfinite(lineHeight))
        return std::nullopt;
    const TextShape shape = measureText(node.text.value_or(""));
    const double width = shape.longestUnits * size * kMaxAdvanceEm;
    const double anchorSpan = box.width; // the anchor lies between x and x + width
    const double lastTop = box.y + (shape.lines - 1) * size * lineHeight;
    Extent e;
    e.add(Point{box.x - width, std::min(box.y, lastTop)});
    e.add(Point{box.x + anchorSpan + width, std::max(box.y, lastTop) + size});
    e.grow(size);
    return e;
}

// Checked after building, because large but finite sizes or coordinates can still add up to
// infinity.
bool finiteExtent(const Extent& e) {
    return std::isfinite(e.left) && std::isfinite(e.top) && std::isfinite(e.right) &&
           std::isfinite(e.bottom);
}

} // namespace

// Containers, unknown nodes, nodes with bounds that are missing or not finite, and nodes whose
// rotation is not finite all get a default reach, which the callers skip because its valid flag is
// not set.
NodeReach nodeReach(const Node& node) {
    switch (node.type) {
    case NodeType::Page:
    case NodeType::Group:
    case NodeType::Instance: // drawn through its component's expanded nodes
    case NodeType::Unknown:
        return {};
    default:
        break;
    }
    const auto bounds = getNodeBounds(node);
    if (!bounds || !isFiniteBounds(*bounds) || !std::isfinite(node.rotation))
        return {};

    Extent e;
    switch (node.type) {
    // The node's box, half a unit for the outline, and room for the title drawn above it. The
    // title reaches one title size to the left, the gap plus three title sizes upward, and the
    // worst-case width of the name plus kTitleExtraUnits units to the right. A 4-unit name gives
    // (4 + 32) × kFrameTitleSize × 2.
    case NodeType::Frame: {
        e.add(*bounds);
        e.grow(0.5); // the outline
        const double nameUnits = measureText(node.name).longestUnits;
        e.add(Point{bounds->x - kFrameTitleSize, bounds->y - kFrameTitleGap - 3 * kFrameTitleSize});
        e.add(Point{bounds->x + (nameUnits + kTitleExtraUnits) * kFrameTitleSize * kMaxAdvanceEm,
                    bounds->y});
        break;
    }
    // The growth equals the full stroke width times kMiterLimit, so a mitered sharp corner that
    // juts past half the stroke still lies inside.
    case NodeType::Rectangle:
    case NodeType::Polygon:
    case NodeType::Star:
        e.add(*bounds);
        e.grow(strokeHalf(node) * 2 * kMiterLimit);
        break;
    // A curve outline has no corners, so half the stroke is enough.
    case NodeType::Ellipse:
        e.add(*bounds);
        e.grow(strokeHalf(node));
        break;
    case NodeType::Image:
        e.add(*bounds);
        e.grow(0.5);
        break;
    // Points and handles are relative to the node's x and y. Taking the box of every end and
    // handle bounds each segment without evaluating any curve.
    case NodeType::Vector: {
        // A Bézier segment stays inside the hull of its ends and handles.
        if (!node.pathPoints || node.pathPoints->empty())
            return {};
        for (const VectorPoint& p : *node.pathPoints) {
            // A coordinate that is not a number would slip through the comparisons below.
            if (std::isnan(p.x) || std::isnan(p.y) ||
                (p.handleIn && (std::isnan(p.handleIn->x) || std::isnan(p.handleIn->y))) ||
                (p.handleOut && (std::isnan(p.handleOut->x) || std::isnan(p.handleOut->y))))
                return {};
            e.add(Point{node.x + p.x, node.y + p.y});
            if (p.handleIn)
                e.add(Point{node.x + p.handleIn->x, node.y + p.handleIn->y});
            if (p.handleOut)
                e.add(Point{node.x + p.handleOut->x, node.y + p.handleOut->y});
        }
        e.grow(strokeHalf(node));
        break;
    }
    // Both ends and, for a curved line, the control point bound the stroke's path.
    case NodeType::Line: {
        const LineEnds ends = storedLineEnds(node);
        e.add(ends.start);
        e.add(ends.end);
        if (isCurvedLine(node))
            e.add(curveControlPoint(node));
        // An unset width counts as 1 here, while strokeHalf counts it as 0.
        const double width = node.strokeWidth.value_or(1);
        const bool markers = parseMarkerKind(node.startEndpoint) != MarkerKind::None ||
                             parseMarkerKind(node.endEndpoint) != MarkerKind::None;
        const MarkerSize marker = markerSize(finiteOr(width, 0));
        const double half = std::isfinite(width) ? std::fabs(width) / 2 : 0;
        // Markers grow the box by the largest of their length, half-width and radius on top of
        // half the stroke.
        e.grow(half + (markers ? std::max({marker.length, marker.width / 2, marker.radius}) : 0));
        break;
    }
    case NodeType::Text: {
        const auto text = textExtent(node, *bounds);
        if (!text)
            return {};
        e = *text;
        break;
    }
    default:
        return {};
    }
    // Catches extents left empty or made not-a-number by their inputs, and sides that overflowed.
    if (e.empty() || !finiteExtent(e))
        return {};

    NodeReach reach;
    reach.valid = true;
    // A rotated extent's four corners are turned about the centre of the node's bounds, not of the
    // extent, and the box around them is kept. For a quarter turn, a 10 × 2 extent at the origin
    // about centre (5, 1) becomes the box x 4 to 6, y −4 to 6.
    if (node.rotation == 0) {
        reach.box = e.box();
    } else {
        const Point centre{bounds->x + bounds->width / 2, bounds->y + bounds->height / 2};
        Extent turned;
        for (const Point corner : {Point{e.left, e.top}, Point{e.right, e.top},
                                   Point{e.right, e.bottom}, Point{e.left, e.bottom}})
            turned.add(rotatePoint(corner, centre, node.rotation));
        reach.box = turned.box();
    }
    // The shadow is kept in pixels, apart from the world box, because its world size depends on
    // the zoom. Callers divide it by surface pixels per world unit.
    if (isGradientCapable(node.type) && shadowStyle(node))
        reach.shadowPixels = static_cast<float>(shadowReachPixels(*node.effects->dropShadow));
    return reach;
}

namespace {

// Copies the node pointers into `nodes`, builds the grid over the final reach vector and keeps the
// shared vector alive in `drawn`.
DrawList drawListOf(std::shared_ptr<const std::vector<NodePtr>> drawn,
                    std::vector<NodeReach> reach) {
    DrawList list;
    list.nodes = *drawn;
    list.reach = std::move(reach);
    list.grid = ReachGrid(list.reach);
    list.drawn = std::move(drawn);
    return list;
}

} // namespace

// One reach per node, in list order; a null node gets a default reach.
DrawList makeDrawList(std::shared_ptr<const std::vector<NodePtr>> drawable) {
    std::vector<NodeReach> reach;
    reach.reserve(drawable->size());
    for (const NodePtr& node : *drawable)
        reach.push_back(node ? nodeReach(*node) : NodeReach{});
    return drawListOf(std::move(drawable), std::move(reach));
}

// Matches nodes by pointer, not by content, so a node is measured again only when its pointer
// changed.
DrawList makeDrawList(std::shared_ptr<const std::vector<NodePtr>> drawable,
                      const DrawList& before) {
    const std::size_t count = drawable->size();
    // The sizes differ or the old grid is stale, so the reach of unchanged nodes is reused by
    // position and the grid is rebuilt.
    if (before.nodes.size() != count || before.reach.size() != count ||
        !before.grid.indexes(count)) {
        std::vector<NodeReach> reach;
        reach.reserve(count);
        const std::size_t known = std::min(before.nodes.size(), before.reach.size());
        for (std::size_t i = 0; i < count; ++i) {
            const NodePtr& node = (*drawable)[i];
            if (i < known && node == before.nodes[i])
                reach.push_back(before.reach[i]);
            else
                reach.push_back(node ? nodeReach(*node) : NodeReach{});
        }
        return drawListOf(std::move(drawable), std::move(reach));
    }
    // With the same count and a current grid, only changed nodes are measured again, and the grid
    // is rebuilt only if some reach really differs.
    std::vector<NodeReach> reach = before.reach;
    bool moved = false;
    for (std::size_t i = 0; i < count; ++i) {
        const NodePtr& node = (*drawable)[i];
        if (node == before.nodes[i])
            continue;
        const NodeReach now = node ? nodeReach(*node) : NodeReach{};
        if (now != reach[i]) {
            reach[i] = now;
            moved = true;
        }
    }
    if (moved)
        return drawListOf(std::move(drawable), std::move(reach));
    // Every reach equals the old one, so the old grid still indexes this list and is shared rather
    // than rebuilt.
    DrawList list;
    list.nodes = *drawable;
    list.reach = std::move(reach);
    list.grid = before.grid;
    list.drawn = std::move(drawable);
    return list;
}

DrawList makeDrawList(std::vector<NodePtr> drawable) {
    return makeDrawList(std::make_shared<const std::vector<NodePtr>>(std::move(drawable)));
}

// Takes the given reach as it stands; nothing is measured, so it must hold one entry per node.
DrawList makeDrawList(std::vector<NodePtr> drawable, std::vector<NodeReach> reach) {
    return drawListOf(std::make_shared<const std::vector<NodePtr>>(std::move(drawable)),
                      std::move(reach));
}

} // namespace quorvia
