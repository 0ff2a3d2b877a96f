// SPDX-License-Identifier: MIT
// Symbols of the library dropped into the document as ordinary vectors.
#include "editor/document/document_store.h"
#include "editor/document/symbol_library.h"
#include "editor/geometry/path_measure.h"
#include "editor/geometry/shape_geometry.h"
#include "editor/model/bounds.h"
#include "editor/model/model.h"
#include "editor/model/node_pool.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvia {
namespace {

// Points along a stroke: one about every 1.25 units of the drawing, and never fewer than 8
// steps, so that small curves keep their shape.
constexpr double kStepLength = 1.25;
constexpr std::size_t kMinSteps = 8;
constexpr double kStrokeUnits = 2;

struct Stroke {
    std::vector<VectorPoint> points;
    bool closed = false;
};

std::vector<Stroke> strokesOf(const LibrarySymbol& symbol, double scale) {
    std::vector<Stroke> strokes;
    for (const LibraryPath& path : symbol.paths) {
        const auto segments = parsePathData(path.d);
        if (!segments)
            continue;
        Stroke stroke;
        stroke.closed = path.closed;
        for (const Point p : pointsAtEqualLength(*segments, kStepLength, kMinSteps))
            stroke.points.push_back({p.x * scale, p.y * scale, {}, {}});
        if (stroke.points.size() >= 2)
            strokes.push_back(std::move(stroke));
    }
    return strokes;
}

// The first selected frame, which takes new nodes; none when no frame is selected.
std::optional<std::string> firstSelectedFrame(const DocumentState& state) {
    for (const std::string& id : state.selectedIds) {
        const NodePtr* node = state.document.nodes.find(id);
        if (node && *node && (*node)->type == NodeType::Frame)
            return id;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> DocumentStore::insertLibrarySymbol(std::string_view symbolId,
                                                              Point centre, double size) {
    const LibrarySymbol* symbol = findLibrarySymbol(symbolId);
    const NodePtr page = getRootPage();
    const double scale = symbol ? size / symbol->viewBox : 0;
    if (!symbol || !page || !(scale > 0) || !std::isfinite(scale) || !std::isfinite(centre.x) ||
        !std::isfinite(centre.y))
        return std::nullopt;
    // One notification for the whole insertion, like the one undo step it is.
    const auto held = batch();
    recordHistory();

    std::vector<Stroke> strokes = strokesOf(*symbol, scale);
    if (strokes.empty())
        return std::nullopt;

    // The box of every point, not of the wide stroke, is what lands centred on the point.
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (const Stroke& stroke : strokes) {
        for (const VectorPoint& p : stroke.points) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    const double width = std::max(1.0, maxX - minX);
    const double height = std::max(1.0, maxY - minY);
    const double dx = centre.x - (minX + width / 2);
    const double dy = centre.y - (minY + height / 2);

    // Where the group goes is decided by the selection as it stood before anything was made.
    const std::string parentId = firstSelectedFrame(state()).value_or(page->id);
    const std::string name(symbol->name);
    VectorOptions options;
    options.name = name;
    options.fill = "none";
    options.stroke = "#000000";
    options.strokeWidth = kStrokeUnits * scale;
    std::vector<std::string> made;
    for (Stroke& stroke : strokes) {
        for (VectorPoint& p : stroke.points) {
            p.x += dx;
            p.y += dy;
        }
        if (auto id = createVectorFromPath(stroke.points, stroke.closed, options))
            made.push_back(std::move(*id));
    }
    if (made.empty())
        return std::nullopt;

    NodePatch named;
    named.name.set(name);
    if (made.size() == 1) {
        // Through updateNode, so a component the vector landed in is refreshed.
        updateNode(made.front(), named);
        setSelectedIds({made.front()});
        return made.front();
    }

    const auto& nodes = state().document.nodes;
    std::optional<Bounds> box;
    for (const std::string& id : made) {
        if (const auto bounds = getNodeBounds(**nodes.find(id)))
            uniteBounds(box, *bounds);
    }
    Node group;
    group.id = makeId("group");
    group.type = NodeType::Group;
    group.name = name;
    group.parentId = parentId;
    group.sortOrder = nextSortOrder(nodes, parentId);
    const Bounds groupBox = box.value_or(Bounds{});
    group.x = groupBox.x;
    group.y = groupBox.y;
    group.width = groupBox.width;
    group.height = groupBox.height;
    std::string groupId = group.id;
    addNode(makeNode(std::move(group)));

    NodePatch member = named;
    member.parentId.set(groupId);
    for (const std::string& id : made)
        updateNode(id, member);
    setSelectedIds({groupId});
    return groupId;
}

} // namespace quorvia
