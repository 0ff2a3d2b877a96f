// SPDX-License-Identifier: MIT
#include "tests/fuzz/fuzz_checks.h"

#include "editor/document/document_file.h"
#include "editor/document/document_store.h"
#include "editor/geometry/path_data.h"
#include "host/canvas/canvas_state.h"
#include "host/canvas/scene_decode.h"

#include <cmath>

namespace quorvia::fuzz {

// Text that does not load is a clean refusal, not a problem. The count and name are read before
// the nodes and assets are moved into the store.
std::string checkDocumentText(std::string_view text) {
    auto loaded = loadDocumentText(text);
    if (!loaded)
        return {};
    const std::size_t count = loaded->nodes.size();
    const std::string name = loaded->name;
    DocumentStore store;
    store.loadDocument(std::move(loaded->nodes), loaded->camera, std::move(loaded->assets));
    // Saves what the store holds, not the loaded text, so the round trip also passes through the
    // store's loadDocument.
    const std::string saved = serializeDocument(store.state().document, name);
    const auto reopened = loadDocumentText(saved);
    if (!reopened)
        return "the saved document does not open: " + reopened.error();
    // Only the node count is compared, not the nodes' contents.
    if (reopened->nodes.size() != count)
        return "the saved document has " + std::to_string(reopened->nodes.size()) +
               " nodes instead of " + std::to_string(count);
    return {};
}

// An empty result means the text is not pasteable, so there is nothing to check. Otherwise,
// copying and pasting again must give the same number of nodes.
std::string checkClipboardText(std::string_view text) {
    const auto nodes = parseClipboardText(text);
    if (nodes.empty())
        return {};
    const auto again = parseClipboardText(clipboardText(nodes));
    if (again.size() != nodes.size())
        return "copying " + std::to_string(nodes.size()) + " pasted nodes pastes " +
               std::to_string(again.size());
    return {};
}

// Rejected path data is sound. Each accepted segment needs a finite end point; cubic segments also
// need both control points, and arcs their centre, radii and angles.
std::string checkPathData(std::string_view text) {
    const auto segments = parsePathData(text);
    if (!segments)
        return {};
    const auto finite = [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    for (const PathSegment& s : *segments) {
        bool ok = finite(s.end);
        if (s.kind == PathSegment::Kind::Cubic)
            ok = ok && finite(s.control1) && finite(s.control2);
        if (s.kind == PathSegment::Kind::Arc)
            ok = ok && finite(s.centre) && std::isfinite(s.radiusX) && std::isfinite(s.radiusY) &&
                 std::isfinite(s.startAngle) && std::isfinite(s.sweepAngle);
        if (!ok)
            return "an accepted path has a coordinate that is not finite";
    }
    return {};
}

std::string checkCanvasSyncArgs(std::string_view text) {
    auto payload = host::decodeCanvasSyncArgs(text);
    if (!payload)
        return {};
    // Read before the payload is moved into sync.
    const double width = payload->windowWidth;
    host::CanvasState state;
    state.sync(std::move(*payload));
    // Picking walks the index built from the nodes; its answer does not matter here.
    (void)state.hitTest(0, 0);
    (void)state.hitTest(width / 2, 10);
    return {};
}

} // namespace quorvia::fuzz
