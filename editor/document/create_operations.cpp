// SPDX-License-Identifier: MIT
// New shapes from the drawing tools, pen paths, frame presets and placed pictures.
#include "editor/document/document_store.h"
#include "editor/geometry/image_fit.h"
#include "editor/geometry/shape_geometry.h"
#include "editor/geometry/vector_path.h"
#include "editor/model/model.h"
#include "editor/model/node_pool.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace quorvia {
namespace {

// Drawn shapes smaller than this on either side are taken for a slipped click.
constexpr double kMinShapeSide = 4;
// A drawn line is refused when the straight distance between its two ends is below this, so a line
// may be flat along one axis where a box of that shape would be refused.
constexpr double kMinLineLength = 1;

// Default paint for new nodes: drawn shapes and vectors take the shape fill, frames the frame
// fill, drawn shapes get the white stroke, and lines and vectors get the ink colour unless the
// options give a stroke.
constexpr const char* kShapeFill = "#0D99FF";
constexpr const char* kShapeStroke = "#FFFFFF";
constexpr const char* kFrameFill = "#FFFFFF";
constexpr const char* kInkColour = "#000000";
// The menu bar and toolbar over the canvas, taken off the window's height when a picture is
// centred in it.
constexpr double kWindowChromeHeight = 120;

// False as soon as one value is NaN or infinite; an empty list passes.
bool allFinite(std::initializer_list<double> values) {
    for (const double value : values) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

// The sort order is read from the map as it stands for the chosen parent, so the parent must be
// decided first and the new node must not be in the map yet.
Node newNode(std::string id, NodeType type, std::string name, const std::string& parentId,
             const OrderedMap<NodePtr>& nodes) {
    Node node;
    node.id = std::move(id);
    node.type = type;
    node.name = std::move(name);
    node.parentId = parentId;
    node.sortOrder = nextSortOrder(nodes, parentId);
    return node;
}

// Triangles and polygons both map to the polygon type; a value outside the listed kinds falls
// through to Unknown, which createShape refuses.
NodeType nodeTypeOf(ShapeKind kind) {
    switch (kind) {
    case ShapeKind::Frame:
        return NodeType::Frame;
    case ShapeKind::Rectangle:
        return NodeType::Rectangle;
    case ShapeKind::Ellipse:
        return NodeType::Ellipse;
    case ShapeKind::Triangle:
    case ShapeKind::Polygon:
        return NodeType::Polygon;
    case ShapeKind::Star:
        return NodeType::Star;
    case ShapeKind::Line:
        return NodeType::Line;
    }
    return NodeType::Unknown;
}

// Triangles and polygons share the polygon type but keep the word they were drawn as.
std::string_view nameWordOf(ShapeKind kind) {
    switch (kind) {
    case ShapeKind::Triangle:
        return "Triangle";
    case ShapeKind::Polygon:
        return "Polygon";
    case ShapeKind::Star:
        return "Star";
    // Other kinds take the label of their node type.
    default:
        return nodeTypeLabel(nodeTypeOf(kind));
    }
}

// New nodes go into the first selected frame (groups do not take them), else onto the page.
std::string parentForNewNode(const DocumentState& state, const Node& page) {
    // Selected ids are tried in selection order; ids with no record or a null record are skipped.
    for (const std::string& id : state.selectedIds) {
        const NodePtr* node = state.document.nodes.find(id);
        if (node && *node && (*node)->type == NodeType::Frame)
            return id;
    }
    return page.id;
}

} // namespace

// Gives the new node's id, or nullopt when there is no root page, the kind has no node type, the
// rect is not finite or the drag is too small.
std::optional<std::string> DocumentStore::createShape(ShapeKind kind, const ShapeRect& rect) {
    const NodePtr page = getRootPage();
    if (!page)
        return std::nullopt;
    const NodeType type = nodeTypeOf(kind);
    if (type == NodeType::Unknown)
        return std::nullopt;
    if (!allFinite({rect.x, rect.y, rect.width, rect.height}))
        return std::nullopt;

    const auto& nodes = state().document.nodes;
    const std::string parentId = parentForNewNode(state(), *page);
    // The number comes from the count of nodes of the node type, so triangles and polygons share
    // one count: with two polygons present, a new triangle is named from the word Triangle and the
    // count 2.
    const std::string name = newNodeName(nameWordOf(kind), countNodesOfType(nodes, type));
    Node node;
    if (kind == ShapeKind::Line) {
        // A missing end stands at the start, which makes the line too short.
        const double x2 = rect.x2.value_or(rect.x);
        const double y2 = rect.y2.value_or(rect.y);
        // For example, a start of (0,0) and an end of (0.6,0.8) give a length of 1.0, which is not
        // below the minimum, so the line is kept.
        if (!allFinite({x2, y2}) || std::hypot(x2 - rect.x, y2 - rect.y) < kMinLineLength)
            return std::nullopt;
        node = newNode(makeId(shapeKindName(kind)), type, name, parentId, nodes);
        node.x = rect.x;
        node.y = rect.y;
        node.x2 = x2;
        node.y2 = y2;
        node.stroke = kInkColour;
        node.strokeWidth = 2;
        node.lineStyle = "straight";
        node.lineDash = "solid";
        node.startAnchor = rect.startAnchor;
        node.endAnchor = rect.endAnchor;
    } else {
        // The sides are compared as absolute values because a backward drag gives a negative
        // width; a width of -3 is refused, and so is 3.
        if (std::fabs(rect.width) < kMinShapeSide || std::fabs(rect.height) < kMinShapeSide)
            return std::nullopt;
        node = newNode(makeId(shapeKindName(kind)), type, name, parentId, nodes);
        // A drag to the left or upwards starts the box at the pointer's end.
        node.x = rect.width < 0 ? rect.x + rect.width : rect.x;
        node.y = rect.height < 0 ? rect.y + rect.height : rect.y;
        node.width = std::fabs(rect.width);
        node.height = std::fabs(rect.height);
        if (kind == ShapeKind::Frame) {
            node.fill = kFrameFill;
        } else {
            node.fill = kShapeFill;
            node.stroke = kShapeStroke;
            node.strokeWidth = 1;
        }
        // Per-kind defaults; frames and ellipses keep only their fill and stroke.
        switch (kind) {
        case ShapeKind::Rectangle:
            node.cornerRadius = 8;
            break;
        case ShapeKind::Triangle:
            node.sides = 3;
            break;
        case ShapeKind::Polygon:
            node.sides = 6;
            break;
        case ShapeKind::Star:
            node.starPoints = 5;
            node.innerRadiusRatio = kDefaultInnerRadiusRatio;
            break;
        default:
            break;
        }
    }
    // The id is copied out before the node is moved into its record.
    std::string id = node.id;
    addNode(makeNode(std::move(node)));
    return id;
}

std::optional<std::string>
DocumentStore::createVectorFromPath(const std::vector<VectorPoint>& points, bool closed,
                                    const VectorOptions& options) {
    const NodePtr page = getRootPage();
    if (!page || points.size() < 2)
        return std::nullopt;
    // A missing stroke width becomes 2; NaN or infinity is refused.
    const double strokeWidth = options.strokeWidth.value_or(2);
    if (!std::isfinite(strokeWidth))
        return std::nullopt;
    // The box holds the whole stroke, not only the path through its middle.
    const auto box = pathBounds(points, closed, strokeWidth / 2);
    // pathBounds may give no box, and a box with non-finite sides is refused as well.
    if (!box || !isFiniteBounds(*box))
        return std::nullopt;

    const auto& nodes = state().document.nodes;
    const std::string parentId = parentForNewNode(state(), *page);
    // A missing or empty name falls back to a numbered Vector name.
    std::string name = options.name && !options.name->empty()
                           ? *options.name
                           : newNodeName(nodeTypeLabel(NodeType::Vector),
                                         countNodesOfType(nodes, NodeType::Vector));
    Node node = newNode(makeId("vector"), NodeType::Vector, std::move(name), parentId, nodes);
    node.x = box->x;
    node.y = box->y;
    node.width = box->width;
    node.height = box->height;
    // Points are stored relative to the box's top-left corner, so node.x and node.y alone place
    // the path.
    node.pathPoints = pointsRelativeTo(points, {box->x, box->y});
    node.closed = closed;
    node.fill = options.fill.value_or(kShapeFill);
    node.stroke = options.stroke.value_or(kInkColour);
    node.strokeWidth = strokeWidth;
    // Each new vector starts with one default drop shadow.
    node.effects = Effects{DropShadow{}};
    std::string id = node.id;
    addNode(makeNode(std::move(node)));
    return id;
}

std::optional<std::string> DocumentStore::createFramePreset(Point centre,
                                                            const FramePreset& preset) {
    const NodePtr page = getRootPage();
    if (!page)
        return std::nullopt;
    if (!allFinite({centre.x, centre.y, preset.width, preset.height}) || preset.width <= 0 ||
        preset.height <= 0)
        return std::nullopt;
    const auto& nodes = state().document.nodes;
    std::string name = preset.name.empty() ? newNodeName(nodeTypeLabel(NodeType::Frame),
                                                         countNodesOfType(nodes, NodeType::Frame))
                                           : preset.name;
    // Presets always start a new top-level frame, whatever is selected.
    Node node = newNode(makeId("frame"), NodeType::Frame, std::move(name), page->id, nodes);
    // Centred on the given point: a centre of (500,300) with a 200 by 100 preset gives a top-left
    // of (400,250).
    node.x = centre.x - preset.width / 2;
    node.y = centre.y - preset.height / 2;
    node.width = preset.width;
    node.height = preset.height;
    node.fill = kFrameFill;
    std::string id = node.id;
    addNode(makeNode(std::move(node)));
    return id;
}

std::optional<std::string> DocumentStore::insertImage(ImageInsert image, ViewportSize window) {
    const NodePtr page = getRootPage();
    if (!page || image.src.empty())
        return std::nullopt;
    if (!allFinite({image.naturalWidth, image.naturalHeight}) || image.naturalWidth <= 0 ||
        image.naturalHeight <= 0)
        return std::nullopt;
    // The display size depends only on the natural size, not on the camera's zoom.
    const ImageDisplaySize size = fitImageDisplaySize(image.naturalWidth, image.naturalHeight);
    const Camera& camera = state().document.camera;
    Point topLeft;
    if (image.topLeft) {
        topLeft = *image.topLeft;
    } else {
        // For example, a 1200 by 920 window gives the screen point (600,400), which is turned into
        // world coordinates and made the picture's centre.
        const Point middle =
            screenToWorld({window.width / 2, (window.height - kWindowChromeHeight) / 2}, camera);
        topLeft = {middle.x - size.width / 2, middle.y - size.height / 2};
    }
    // A given top-left is checked too, as is one worked out from the camera.
    if (!allFinite({topLeft.x, topLeft.y}))
        return std::nullopt;

    const auto& nodes = state().document.nodes;
    const std::string parentId = parentForNewNode(state(), *page);
    // The caller's name is moved out of the request when present and not empty.
    std::string name =
        image.name && !image.name->empty()
            ? std::move(*image.name)
            : newNodeName(nodeTypeLabel(NodeType::Image), countNodesOfType(nodes, NodeType::Image));
    Node node = newNode(makeId("image"), NodeType::Image, std::move(name), parentId, nodes);
    node.x = topLeft.x;
    node.y = topLeft.y;
    node.width = size.width;
    node.height = size.height;
    // Moved, not copied: a picture's data URL runs to tens of megabytes.
    node.src = std::move(image.src);
    node.naturalWidth = image.naturalWidth;
    node.naturalHeight = image.naturalHeight;
    std::string id = node.id;
    NodePtr record = makeNode(std::move(node));
    // The record goes straight into the state: history is pushed first so undo returns to before
    // the insert, then the image is stored under its id and becomes the only selected node.
    apply([&](DocumentState& s) {
        pushHistory(s);
        s.document.nodes.insertOrAssign(id, std::move(record));
        s.selectedIds = {id};
    });
    return id;
}

} // namespace quorvia
