// SPDX-License-Identifier: MIT
#include "host/canvas/scene_index.h"

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace quorvia::host {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using BoxPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using Box = bg::model::box<BoxPoint>;
using Value = std::pair<Box, std::uint32_t>;

constexpr double LineTolerance = 6;
constexpr double MinTextWidth = 80;
constexpr double MinTextHeight = 16;

// Distance in world units from a line's segment that still counts as a hit; because it is applied
// after conversion to world coordinates, it covers 6 × zoom window pixels.
Box boxOf(const Rect& r) {
    // Normalises negative sizes so the R-tree always gets min ≤ max, e.g. x = 10 with width −4
    // becomes the span 6..10.
    return Box(BoxPoint(std::min(r.x, r.x + r.width), std::min(r.y, r.y + r.height)),
               BoxPoint(std::max(r.x, r.x + r.width), std::max(r.y, r.y + r.height)));
}

double area(const Rect& r) {
    // A negative width or height counts as zero area, so such a box ranks as smallest in pick.
    return std::max(r.width, 0.0) * std::max(r.height, 0.0);
}

bool shapeContains(const RenderNode& node, WorldPoint p) {
    switch (node.type) {
    // Maps p onto the unit circle around the ellipse centre, e.g. a 20 × 10 ellipse at (0,0) with
    // p = (15,5) gives dx = 0.5, dy = 0, and 0.25 ≤ 1 is a hit.
    case RenderNodeType::Ellipse: {
        const double rx = node.width / 2;
        const double ry = node.height / 2;
        // A zero radius would divide by zero, so a flat ellipse never hits.
        if (rx == 0 || ry == 0)
            return false;
        const double dx = (p.x - (node.x + rx)) / rx;
        const double dy = (p.y - (node.y + ry)) / ry;
        return dx * dx + dy * dy <= 1;
    }
    case RenderNodeType::Line: {
        const double dx = node.x2 - node.x;
        const double dy = node.y2 - node.y;
        double nearX = node.x;
        double nearY = node.y;
        if (dx != 0 || dy != 0) {
            // t is p's projection onto the segment, clamped to its ends: for (0,0)–(10,0) and p =
            // (15,3), t = 1.5 becomes 1, the nearest point is (10,0), and a distance of about 5.83
            // is a hit.
            const double t = std::clamp(
                ((p.x - node.x) * dx + (p.y - node.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            nearX += t * dx;
            nearY += t * dy;
        }
        return std::hypot(p.x - nearX, p.y - nearY) <= LineTolerance;
    }
    case RenderNodeType::Frame:
    case RenderNodeType::Rectangle:
    case RenderNodeType::Text: {
        // Uses the widened hit box, so short text keeps its minimum 80 × 16 target.
        const Rect b = hitBounds(node);
        return b.x <= p.x && p.x <= b.x + b.width && b.y <= p.y && p.y <= b.y + b.height;
    }
    }
    // Reached only for a type value outside the listed cases, which then never hits.
    return false;
}

} // namespace

struct SceneIndex::Tree {
    bgi::rtree<Value, bgi::quadratic<16>> rtree;
};

std::optional<WorldPoint> screenToWorld(const CanvasSyncPayload& scene, double x, double y) {
    const Camera& camera = scene.camera;
    if (camera.zoom == 0)
        return std::nullopt;
    // E.g. viewport x 100, pan 50, zoom 2 and window x 250 give world x (250 − 100 − 50) / 2 = 50.
    const WorldPoint p{(x - scene.viewport.x - camera.x) / camera.zoom,
                       (y - scene.viewport.y - camera.y) / camera.zoom};
    // Catches NaN or infinite inputs and overflow from a tiny zoom.
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return std::nullopt;
    return p;
}

Rect hitBounds(const RenderNode& node) {
    switch (node.type) {
    case RenderNodeType::Line:
        return {std::min(node.x, node.x2), std::min(node.y, node.y2),
                std::max(std::abs(node.x2 - node.x), 1.0),
                std::max(std::abs(node.y2 - node.y), 1.0)};
    case RenderNodeType::Text:
        return {node.x, node.y, std::max(node.width, MinTextWidth),
                std::max(node.height, MinTextHeight)};
    case RenderNodeType::Frame:
    case RenderNodeType::Rectangle:
    case RenderNodeType::Ellipse:
        break;
    }
    return {node.x, node.y, node.width, node.height};
}

SceneIndex::SceneIndex(const std::vector<RenderNode>& nodes) : tree_(std::make_unique<Tree>()) {
    // Ids are meant to be unique; when one repeats, its first node's shape is the one tested.
    std::unordered_map<std::string_view, std::uint32_t> firstWithId;
    firstWithId.reserve(nodes.size());
    std::vector<Value> values;
    values.reserve(nodes.size());
    for (std::uint32_t i = 0; i < nodes.size(); ++i) {
        const RenderNode& node = nodes[i];
        // try_emplace keeps the first index for an id, so later duplicates point at it; the
        // string_view keys refer to the nodes' ids and live only during this constructor.
        const std::uint32_t first = firstWithId.try_emplace(node.id, i).first->second;
        // Skipped nodes still claim their id first, so a hidden first node can supply the shape
        // for a visible duplicate.
        if (!node.visible || node.locked)
            continue;
        const Rect bounds = hitBounds(node);
        // The value carries the position in entries_, not in nodes, because entries_ holds only
        // indexed nodes.
        values.emplace_back(boxOf(bounds), static_cast<std::uint32_t>(entries_.size()));
        entries_.push_back({bounds, node.type == RenderNodeType::Frame, first});
    }
    // The range constructor packs the tree in one pass (bulk loading).
    tree_->rtree = decltype(tree_->rtree)(values.begin(), values.end());
}

SceneIndex::~SceneIndex() = default;

std::optional<std::size_t> SceneIndex::pick(const std::vector<RenderNode>& nodes,
                                            WorldPoint p) const {
    std::vector<Value> candidates;
    // Returns every box that touches p, edges included; the exact shape test follows.
    tree_->rtree.query(bgi::intersects(BoxPoint(p.x, p.y)), std::back_inserter(candidates));
    const Entry* chosen = nullptr;
    for (const Value& candidate : candidates) {
        const Entry& entry = entries_[candidate.second];
        if (!shapeContains(nodes[entry.shapeNode], p))
            continue;
        // Smaller box wins; at equal area a non-frame replaces a frame; otherwise the earlier
        // candidate stays.
        if (chosen == nullptr || area(entry.bounds) < area(chosen->bounds) ||
            (area(entry.bounds) == area(chosen->bounds) && chosen->isFrame && !entry.isFrame))
            chosen = &entry;
    }
    if (chosen == nullptr)
        return std::nullopt;
    return chosen->shapeNode;
}

std::optional<std::string> hitTest(const CanvasSyncPayload& scene, const SceneIndex& index,
                                   double x, double y) {
    const std::optional<WorldPoint> p = screenToWorld(scene, x, y);
    if (!p)
        return std::nullopt;
    // scene.nodes must be the list the index was built from, since entries refer to it by
    // position.
    const std::optional<std::size_t> node = index.pick(scene.nodes, *p);
    if (!node)
        return std::nullopt;
    return scene.nodes[*node].id;
}

} // namespace quorvia::host
