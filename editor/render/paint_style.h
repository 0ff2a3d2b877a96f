// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorvia {

// A CSS colour string as documents carry them ("#RGB", "#RRGGBB", "#RRGGBBAA", "rgb()",
// "rgba()", "hsl()", "hsla()", named colours, "transparent"); none for anything else, "none"
// included, so that a bad colour paints nothing.
std::optional<QColor> parseColour(std::string_view text);

// The paint a shape is filled with over `box` (world units): its linear gradient when it has
// one, else its solid `fill`. None when nothing would show.
std::optional<QBrush> fillBrush(const Node& node, const Bounds& box);

// A font for drawing at a size in world units: Qt faces take whole pixel sizes, so the face is
// drawn scaled by `scale`; `metrics` are those of the unscaled face.
struct TextFace {
    QFont font;
    double scale = 1;
    QFontMetricsF metrics{QFont()};
};

// Faces keyed by family text, weight and size. A returned face stays valid until the next
// call; past a few hundred faces the cache starts afresh.
class FontCache {
public:
    const TextFace& face(std::string_view family, double weight, double pixelSize);

private:
    std::unordered_map<std::string, TextFace> faces_;
};

// The faces made on this thread so far, kept from frame to frame: resolving a family through
// the font database costs more than drawing most texts, and Qt's fonts must not be shared
// between threads.
FontCache& threadFontCache();

} // namespace quorvia
