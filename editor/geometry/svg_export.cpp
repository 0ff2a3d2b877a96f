// SPDX-License-Identifier: MIT
#include "editor/geometry/svg_export.h"

#include "base/memory_tuning.h"
#include "base/number_format.h"
#include "base/thread_runs.h"
#include "editor/geometry/lines.h"
#include "editor/geometry/shape_geometry.h"
#include "editor/geometry/svg_text.h"
#include "editor/geometry/vector_path.h"
#include "editor/model/bounds.h"
#include "editor/model/model.h"

#include <cmath>
#include <vector>

namespace quorvia {
namespace {

// writeNumberText fills the buffer and returns the length written, which is the same number form
// that appendSvgAttribute writes.
void appendNumber(std::string& out, double value) {
    char text[MaxNumberLength];
    out.append(text, writeNumberText(text, value));
}

// Numbers separated by single spaces.
void appendNumbers(std::string& out, std::initializer_list<double> values) {
    // Lets the separator go only between numbers, with none before the first.
    bool first = true;
    for (const double value : values) {
        if (!first)
            out += ' ';
        first = false;
        appendNumber(out, value);
    }
}

void appendOptional(std::string& out, std::string_view name,
                    const std::optional<std::string>& value) {
    // An absent value writes no attribute at all, so SVG's own default applies, such as the
    // default fill for shapes.
    if (value)
        appendSvgAttribute(out, name, *value);
}

void appendOptional(std::string& out, std::string_view name, const std::optional<double>& value) {
    if (value)
        appendSvgAttribute(out, name, *value);
}

void appendOpacity(std::string& out, const Node& node) {
    // Opacity at 1 or above writes nothing; NaN also writes nothing, because the comparison is
    // false.
    if (node.opacity < 1)
        appendSvgAttribute(out, "opacity", node.opacity);
}

// The opacity, then the turn about the centre of the node's box.
void appendCommon(std::string& out, const Node& node) {
    appendOpacity(out, node);
    // No transform is written for an unrotated node. Otherwise SVG rotate takes degrees about a
    // point: rotation 45 with box (0, 0, 100, 50) writes rotate(45 50 25).
    if (node.rotation == 0)
        return;
    const auto box = getNodeBounds(node);
    // A node without a box is written unrotated, whatever its rotation.
    if (!box)
        return;
    out += " transform=\"rotate(";
    appendNumbers(out, {node.rotation, box->x + box->width / 2, box->y + box->height / 2});
    out += ")\"";
}

void appendBox(std::string& out, const Node& node) {
    appendSvgAttribute(out, "x", node.x);
    appendSvgAttribute(out, "y", node.y);
    // A missing width or height is written as 0.
    appendSvgAttribute(out, "width", node.width.value_or(0));
    appendSvgAttribute(out, "height", node.height.value_or(0));
}

// "url(#prefix-id)" with the id escaped.
void appendReference(std::string& out, std::string_view name, std::string_view prefix,
                     std::string_view id) {
    out += ' ';
    out += name;
    out += "=\"url(#";
    out += prefix;
    appendXmlEscaped(out, id);
    out += ")\"";
}

void appendRect(std::string& out, const Node& node) {
    if (node.fillGradient) {
        // The gradient id is "g-" plus the escaped node id, the same prefix appendReference uses
        // for the fill below, so the reference finds it. The stops run horizontally from left to
        // right.
        out += "<defs><linearGradient id=\"g-";
        appendXmlEscaped(out, node.id);
        out += "\" x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"0%\"><stop offset=\"0%\"";
        appendSvgAttribute(out, "stop-color", node.fillGradient->start);
        out += "/><stop offset=\"100%\"";
        appendSvgAttribute(out, "stop-color", node.fillGradient->end);
        out += "/></linearGradient></defs>";
    }
    out += "<rect";
    appendBox(out, node);
    // Frames take this path too but never get rx.
    if (node.type == NodeType::Rectangle)
        appendOptional(out, "rx", node.cornerRadius);
    // A gradient replaces the plain fill; the two are never written together.
    if (node.fillGradient)
        appendReference(out, "fill", "g-", node.id);
    else
        appendOptional(out, "fill", node.fill);
    appendCommon(out, node);
    out += "/>";
}

void appendEllipse(std::string& out, const Node& node) {
    const double width = node.width.value_or(0);
    // A negative size still gives the right centre and radii: x 10 with width -20 gives cx 0 and
    // rx 10.
    const double height = node.height.value_or(0);
    out += "<ellipse";
    appendSvgAttribute(out, "cx", node.x + width / 2);
    appendSvgAttribute(out, "cy", node.y + height / 2);
    appendSvgAttribute(out, "rx", std::fabs(width / 2));
    appendSvgAttribute(out, "ry", std::fabs(height / 2));
    appendOptional(out, "fill", node.fill);
    appendCommon(out, node);
    out += "/>";
}

void appendPolygon(std::string& out, const Node& node) {
    out += "<polygon";
    appendSvgAttribute(out, "points", pointsToSvgList(shapeVertices(node)));
    appendOptional(out, "fill", node.fill);
    appendOptional(out, "stroke", node.stroke);
    appendOptional(out, "stroke-width", node.strokeWidth);
    appendCommon(out, node);
    out += "/>";
}

void appendVector(std::string& out, const Node& node) {
    const std::optional<DropShadow>& shadow =
        node.effects ? node.effects->dropShadow : std::nullopt;
    const bool shadowed = shadow && shadow->enabled;
    if (shadowed) {
        out += "<defs><filter id=\"shadow-";
        appendXmlEscaped(out, node.id);
        // The filter region is made twice the element's size on each axis, which leaves room
        // around the shape for the offset and blurred shadow.
        out += "\" x=\"-50%\" y=\"-50%\" width=\"200%\" height=\"200%\"><feDropShadow";
        appendSvgAttribute(out, "dx", shadow->offsetX);
        appendSvgAttribute(out, "dy", shadow->offsetY);
        // The stored blur is halved to give feDropShadow's standard deviation.
        appendSvgAttribute(out, "stdDeviation", shadow->blur / 2);
        appendSvgAttribute(out, "flood-color", shadow->color);
        out += "/></filter></defs>";
    }
    const bool closed = node.closed.value_or(false);
    out += "<path";
    // A vector without path points gets path data for an empty span.
    appendSvgAttribute(out, "d",
                       pathToSvgData(node.pathPoints
                                         ? std::span<const VectorPoint>(*node.pathPoints)
                                         : std::span<const VectorPoint>(),
                                     closed));
    // Path points are local to the node. SVG applies this transform list right to left: each point
    // is first rotated about the local box centre (half width, half height) and then moved by (x,
    // y).
    out += " transform=\"translate(";
    appendNumbers(out, {node.x, node.y});
    out += ')';
    if (node.rotation != 0) {
        out += " rotate(";
        appendNumbers(out,
                      {node.rotation, node.width.value_or(0) / 2, node.height.value_or(0) / 2});
        out += ')';
    }
    out += '"';
    // An open path is forced to fill none, so its stored fill never shows.
    if (closed)
        appendOptional(out, "fill", node.fill);
    else
        out += " fill=\"none\"";
    appendOptional(out, "stroke", node.stroke);
    appendOptional(out, "stroke-width", node.strokeWidth);
    out += " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    // Only the opacity is written, not appendCommon, because the rotation is already in this
    // element's transform attribute and appendCommon would add a second one.
    appendOpacity(out, node);
    if (shadowed)
        appendReference(out, "filter", "shadow-", node.id);
    out += "/>";
}

void appendImage(std::string& out, const Node& node) {
    out += "<image";
    appendBox(out, node);
    appendOptional(out, "href", node.src);
    out += " preserveAspectRatio=\"none\"";
    appendCommon(out, node);
    out += "/>";
}

void appendLine(std::string& out, const Node& node) {
    const LineEnds ends = storedLineEnds(node);
    if (isCurvedLine(node)) {
        const Point control = curveControlPoint(node);
        out += "<path d=\"M ";
        appendNumbers(out, {ends.start.x, ends.start.y});
        out += " Q ";
        appendNumbers(out, {control.x, control.y, ends.end.x, ends.end.y});
        // A curved line is a single quadratic segment from the start through the control point to
        // the end, with no fill.
        out += "\" fill=\"none\"";
    } else {
        out += "<line";
        appendSvgAttribute(out, "x1", ends.start.x);
        appendSvgAttribute(out, "y1", ends.start.y);
        appendSvgAttribute(out, "x2", ends.end.x);
        appendSvgAttribute(out, "y2", ends.end.y);
    }
    appendOptional(out, "stroke", node.stroke);
    appendOptional(out, "stroke-width", node.strokeWidth);
    out += " stroke-linecap=\"round\"";
    const std::string dashes = svgDashArray(node.lineDash);
    // An empty dash string means no dash attribute.
    if (!dashes.empty())
        appendSvgAttribute(out, "stroke-dasharray", dashes);
    appendCommon(out, node);
    out += "/>";
    // The endpoint markers are written as separate elements after the line element.
    const MarkerAngles angles = markerAngles(node);
    // A missing stroke gives the markers an empty colour, and a missing stroke width gives them
    // width 0.
    const std::string_view colour = node.stroke ? std::string_view(*node.stroke) : "";
    const double width = node.strokeWidth.value_or(0);
    out += markerSvg(ends.start, angles.start, parseMarkerKind(node.startEndpoint), colour, width);
    out += markerSvg(ends.end, angles.end, parseMarkerKind(node.endEndpoint), colour, width);
}

void appendText(std::string& out, const Node& node) {
    // With no alignment, or any value other than center, right or end, the text anchors at its
    // left edge.
    const std::string_view align = node.textAlign ? std::string_view(*node.textAlign) : "left";
    const double width = node.width.value_or(0);
    double anchorX = node.x;
    std::string_view anchor = "start";
    if (align == "center") {
        anchorX = node.x + width / 2;
        anchor = "middle";
    } else if (align == "right" || align == "end") {
        anchorX = node.x + width;
        anchor = "end";
    }
    const double fontSize = node.fontSize.value_or(kDefaultFontSize);
    out += "<text";
    appendSvgAttribute(out, "x", anchorX);
    // The SVG y is the baseline, placed one font size below the node's top: y 100 with size 16
    // writes 116.
    appendSvgAttribute(out, "y", node.y + fontSize);
    appendOptional(out, "fill", node.fill);
    appendSvgAttribute(out, "font-size", fontSize);
    appendSvgAttribute(out, "font-family", node.fontFamily.value_or("Inter, sans-serif"));
    appendSvgAttribute(out, "font-weight", node.fontWeight.value_or(400));
    appendSvgAttribute(out, "text-anchor", anchor);
    appendCommon(out, node);
    out += '>';
    // A node without text still writes an empty text element.
    if (node.text)
        appendXmlEscaped(out, *node.text);
    out += "</text>";
}

} // namespace

std::optional<Bounds> svgExportBox(std::span<const NodePtr> nodes) {
    std::optional<Bounds> total;
    for (const NodePtr& node : nodes) {
        // Null entries are skipped, like boxes that are missing or not finite.
        if (!node)
            continue;
        if (const auto box = getNodeBounds(*node); box && isFiniteBounds(*box))
            uniteBounds(total, *box);
    }
    return total;
}

void appendSvgElement(std::string& out, const Node& node) {
    // Only the node's own visibility is checked here.
    if (!node.visible)
        return;
    switch (node.type) {
    case NodeType::Frame:
    case NodeType::Rectangle:
        appendRect(out, node);
        return;
    case NodeType::Ellipse:
        appendEllipse(out, node);
        return;
    case NodeType::Polygon:
    case NodeType::Star:
        appendPolygon(out, node);
        return;
    case NodeType::Vector:
        appendVector(out, node);
        return;
    case NodeType::Image:
        appendImage(out, node);
        return;
    case NodeType::Line:
        appendLine(out, node);
        return;
    case NodeType::Text:
        appendText(out, node);
        return;
    // Frames get a rect above, but pages, groups, instances and unknown types write nothing.
    case NodeType::Page:
    case NodeType::Group:
    case NodeType::Instance:
    case NodeType::Unknown:
        return;
    }
}

std::expected<std::string, std::string> exportSvg(std::span<const NodePtr> nodes) {
    const auto box = svgExportBox(nodes);
    if (!box)
        return std::unexpected(std::string(kNothingToExport));
    // The margin is added on both sides: a box 200 wide gives a document 280 wide.
    const double width = box->width + 2 * kExportMargin;
    const double height = box->height + 2 * kExportMargin;
    // The elements are written in runs on every core, then joined. Elements take about 250
    // bytes; room for more costs only address space, as pages are not touched until written,
    // while growing would copy everything written so far.
    constexpr std::size_t kBytesPerNode = 384;
    const std::size_t runs = threadRunCount(nodes.size(), 8192);
    std::vector<std::string> parts(runs);
    runOnThreads(runs, [&](std::size_t run) {
        // Run r covers nodes from runStart(run) up to runStart(run + 1), so the runs are
        // contiguous and cover every index exactly once.
        const std::size_t begin = runStart(nodes.size(), runs, run);
        const std::size_t end = runStart(nodes.size(), runs, run + 1);
        std::string& part = parts[run];
        part.reserve((end - begin) * kBytesPerNode);
        for (std::size_t i = begin; i < end; ++i) {
            // The newline goes before each node except the very first, including the first node of
            // each run. Joining the parts with nothing between them then leaves one newline
            // between neighbours, and nodes that write nothing still take a line.
            if (i > 0)
                part += '\n';
            if (nodes[i])
                appendSvgElement(part, *nodes[i]);
        }
    });
    std::size_t body = 0;
    for (const std::string& part : parts)
        body += part.size();

    std::string out;
    // The extra 512 bytes hold the XML header, the root element and the closing tag.
    out.reserve(body + 512);
    adviseHugePages(out.data(), body + 512);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "
           "xmlns=\"http://www.w3.org/2000/svg\"";
    appendSvgAttribute(out, "width", width);
    appendSvgAttribute(out, "height", height);
    out += " viewBox=\"";
    // The viewBox origin is pulled back by the margin: a box at x 10 starts the view at -30.
    appendNumbers(out, {box->x - kExportMargin, box->y - kExportMargin, width, height});
    out += "\">\n";
    for (std::string& part : parts) {
        out += part;
        // Swapping with an empty temporary releases each part's buffer as soon as it has been
        // copied into the output.
        std::string().swap(part);
    }
    out += "\n</svg>";
    return out;
}

} // namespace quorvia
