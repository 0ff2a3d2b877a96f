// SPDX-License-Identifier: MIT
#pragma once

#include "editor/render/render_scene.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace quorvia::testing {

inline const QColor kBackground(0x1E, 0x1E, 0x1E);

inline std::vector<NodePtr> pointers(const std::vector<Node>& nodes) {
    std::vector<NodePtr> out;
    for (const Node& node : nodes)
        out.push_back(std::make_shared<const Node>(node));
    return out;
}

// One frame of the nodes drawn into a fresh image of width × height logical pixels (times the
// base scale). `adjust` sets the other inputs.
inline QImage renderNodes(const std::vector<Node>& nodes,
                          const std::function<void(RenderInputs&)>& adjust = {}, int width = 200,
                          int height = 150) {
    const DrawList list = makeDrawList(pointers(nodes));
    RenderInputs inputs;
    inputs.width = width;
    inputs.height = height;
    inputs.drawList = &list;
    if (adjust)
        adjust(inputs);
    QImage image(static_cast<int>(width * inputs.baseScale),
                 static_cast<int>(height * inputs.baseScale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderScene(painter, inputs);
    painter.end();
    return image;
}

// The largest difference of one colour channel.
inline int channelDistance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
}

// Pixels that differ from the background by more than antialiasing noise.
inline bool inked(const QImage& image, int x, int y) {
    return channelDistance(image.pixelColor(x, y), kBackground) > 24;
}

inline int inkedCount(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += inked(image, x, y) ? 1 : 0;
    return count;
}

inline bool allBackground(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != kBackground)
                return false;
    return true;
}

} // namespace quorvia::testing
