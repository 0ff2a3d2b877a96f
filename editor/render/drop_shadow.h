// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/node.h"

#include <QColor>
#include <QPoint>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

class QPainter;

namespace quorvia {

// A drop shadow ready to cast: offsets and blur in surface (device) pixels, which do not grow
// with the zoom; the blur is a Gaussian with sigma = blur / 2.
struct ShadowStyle {
    QColor colour;
    double offsetX = 0;
    double offsetY = 0;
    double blur = 0;
};

// The node's shadow when it has one that shows: enabled, a colour that parses and is not fully
// transparent, and finite numbers. A negative blur counts as 0.
std::optional<ShadowStyle> shadowStyle(const Node& node);

// How far a shadow reaches beyond its shape, in surface pixels: the larger offset plus the
// blur's visible spread.
double shadowReachPixels(const DropShadow& shadow);

// Draws the shadow of what `paintShape` paints (its alpha, tinted with the shadow colour,
// blurred and offset) under the painter's current transform and opacity. `worldExtent` bounds
// the shape in the painter's current coordinates; only the part of the shadow that can reach
// the device is computed. `paintShape` gets the painter to draw with and the area of it that
// matters, in that painter's device coordinates. A blur computed at reduced size samples a
// coarse grid aligned to the device point `anchor`.
void castShadow(QPainter& painter, const QRectF& worldExtent, const ShadowStyle& shadow,
                QPoint anchor, const std::function<void(QPainter&, const QRectF&)>& paintShape);

// Gaussian blur of an 8-bit alpha plane in place (row stride `stride`); outside the plane
// counts as transparent. Three box passes per axis stand in for the Gaussian from sigma 2 up.
void blurAlpha(std::span<std::uint8_t> pixels, int width, int height, int stride, double sigma);

} // namespace quorvia
