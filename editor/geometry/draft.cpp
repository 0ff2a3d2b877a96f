// SPDX-License-Identifier: MIT
#include "editor/geometry/draft.h"

#include <array>
#include <utility>

namespace quorvia {
namespace {

// The one table for both directions, so names and kinds round-trip. Each name is lower-case and
// matched exactly.
constexpr std::array<std::pair<ShapeKind, std::string_view>, 7> kShapeKinds{{
    {ShapeKind::Frame, "frame"},
    {ShapeKind::Rectangle, "rectangle"},
    {ShapeKind::Ellipse, "ellipse"},
    {ShapeKind::Triangle, "triangle"},
    {ShapeKind::Polygon, "polygon"},
    {ShapeKind::Star, "star"},
    {ShapeKind::Line, "line"},
}};

} // namespace

std::string_view shapeKindName(ShapeKind kind) {
    for (const auto& [value, name] : kShapeKinds) {
        if (value == kind)
            return name;
    }
    // A kind missing from the table gives an empty view.
    return {};
}

std::optional<ShapeKind> parseShapeKind(std::string_view name) {
    for (const auto& [value, text] : kShapeKinds) {
        // Comparison is exact and case-sensitive, so "Frame" gives no kind.
        if (text == name)
            return value;
    }
    return std::nullopt;
}

} // namespace quorvia
