// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/document.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <expected>
#include <optional>

namespace quorvia::host {

// What `quorvia-cli render` draws: a page (none: the page Open would show) seen through a
// camera (none: the document's) into width × height logical pixels at `scale` device pixels
// each.
struct RenderOptions {
    QString input;
    QString output;
    std::optional<std::string> pageId;
    int width = 1440;
    int height = 900;
    double scale = 1;
    std::optional<quorvia::Camera> camera;
};

// Reads `render FILE OUT.png [--page ID] [--width W] [--height H] [--scale S]
// [--camera X,Y,ZOOM]` (the arguments after "render"), or says what is wrong with them.
std::expected<RenderOptions, QString> parseRenderOptions(const QStringList& arguments);

// Draws the page exactly as the canvas would, without selection, grid or chrome, after every
// picture it shows has been decoded, and answers the 8-bit RGBA PNG bytes.
std::expected<QByteArray, QString> renderDocumentPng(const Document& document,
                                                     const RenderOptions& options);

} // namespace quorvia::host
