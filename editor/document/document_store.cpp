// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"

#include "editor/document/model.h"

#include <array>
#include <utility>

namespace quorvia {
namespace {

constexpr std::array<std::pair<ShapeKind, std::string_view>, 7> kShapeKinds{{
    {ShapeKind::Frame, "frame"},
    {ShapeKind::Rectangle, "rectangle"},
    {ShapeKind::Ellipse, "ellipse"},
    {ShapeKind::Triangle, "triangle"},
    {ShapeKind::Polygon, "polygon"},
    {ShapeKind::Star, "star"},
    {ShapeKind::Line, "line"},
}};

DocumentState initialState() {
    DocumentState state;
    state.document = defaultDocument();
    return state;
}

} // namespace

std::string_view shapeKindName(ShapeKind kind) {
    for (const auto& [value, name] : kShapeKinds) {
        if (value == kind)
            return name;
    }
    return {};
}

std::optional<ShapeKind> parseShapeKind(std::string_view name) {
    for (const auto& [value, text] : kShapeKinds) {
        if (text == name)
            return value;
    }
    return std::nullopt;
}

DocumentStore::DocumentStore() : Store<DocumentState>(initialState()) {}

void DocumentStore::loadDocument(OrderedMap<NodePtr> nodes, Camera camera, Assets assets) {
    apply([&](DocumentState& state) {
        auto clipboard = std::move(state.clipboard);
        state = DocumentState{};
        state.clipboard = std::move(clipboard);
        state.document.activePageId = resolveActivePageId(nodes, {});
        state.document.nodes = std::move(nodes);
        state.document.camera = camera;
        state.document.colorStyles = std::move(assets.colorStyles);
        state.document.textStyles = std::move(assets.textStyles);
        state.document.components = std::move(assets.components);
    });
}

void DocumentStore::resetDocument() {
    apply([](DocumentState& state) {
        auto clipboard = std::move(state.clipboard);
        state = initialState();
        state.clipboard = std::move(clipboard);
    });
}

} // namespace quorvia
