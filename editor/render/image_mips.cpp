// SPDX-License-Identifier: MIT
#include "editor/render/image_mips.h"

#include <algorithm>

namespace quorvia {

std::vector<QImage> halvedCopies(const QImage& picture) {
    std::vector<QImage> halves;
    const QImage* last = &picture;
    while (!last->isNull() && std::max(last->width(), last->height()) / 2 >= kSmallestReducedSide) {
        // Each half from the one before: a box of four pixels each time, the same to the eye as
        // scaling from the whole picture and far cheaper.
        QImage half = last->scaled(std::max(1, last->width() / 2), std::max(1, last->height() / 2),
                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (half.isNull())
            break; // out of memory: the picture is drawn from what there is
        halves.push_back(std::move(half));
        last = &halves.back();
    }
    return halves;
}

const QImage& copyFor(const QImage& picture, const std::vector<QImage>& halves, QSizeF pixels) {
    const QImage* chosen = &picture;
    for (const QImage& half : halves) {
        if (half.width() < pixels.width() || half.height() < pixels.height())
            break;
        chosen = &half;
    }
    return *chosen;
}

} // namespace quorvia
