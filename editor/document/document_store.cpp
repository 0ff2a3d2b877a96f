// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"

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

void DocumentStore::resetDocument() {
    apply([](DocumentState& state) {
        auto clipboard = std::move(state.clipboard);
        state = initialState();
        state.clipboard = std::move(clipboard);
    });
}

} // namespace quorvia
