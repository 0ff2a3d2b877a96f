// SPDX-License-Identifier: MIT
#include "editor/render/render_scene.h"

#include "editor/geometry/camera.h"
#include "editor/render/occlusion.h"
#include "editor/render/paint_chrome.h"
#include "editor/render/paint_nodes.h"
#include "editor/render/run_pictures.h"
#include "editor/render/tile_raster.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace quorvia {
namespace {

// Outlines are cut this many surface pixels outside the surface, well past any edge spill.
constexpr double kLimitMargin = 16;
// A band shorter than this is not worth a thread of its own.
constexpr int kMinBandRows = 128;
// Qt's strokers treat the edge of the image they draw into specially; bands are drawn this much
// taller so that nothing of that shows at their seams.
constexpr int kBandMargin = 8;

// The camera as it can be looked through: a damaged zoom reads as 1, a damaged offset as 0.
Camera usableCamera(const Camera& camera) {
    return {std::isfinite(camera.x) ? camera.x : 0, std::isfinite(camera.y) ? camera.y : 0,
            std::isfinite(camera.zoom) && camera.zoom > 0 ? camera.zoom : 1};
}

NodePtr findSelected(const RenderInputs& inputs, std::string_view id) {
    if (inputs.page)
        return inputs.page->forSelection(id);
    if (!inputs.drawList)
        return nullptr;
    for (const NodePtr& node : inputs.drawList->nodes)
        if (node && node->id == id)
            return node;
    return nullptr;
}

bool usableSize(const RenderInputs& inputs) {
    return inputs.width > 0 && inputs.height > 0 && std::isfinite(inputs.width) &&
           std::isfinite(inputs.height);
}

double usableBase(const RenderInputs& inputs) {
    return std::isfinite(inputs.baseScale) && inputs.baseScale > 0 ? inputs.baseScale : 1;
}

// Puts the painter in logical pixels of a surface `base` device pixels per logical pixel,
// with the renderer's drawing state.
void lookAtSurface(QPainter& painter, double base) {
    painter.setWorldTransform(QTransform::fromScale(base, base));
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    painter.setOpacity(1);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// The premultiplied 32-bit image an unclipped painter draws on pixel for pixel; null for any
// other device.
QImage* shareableImage(QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (!painter.isActive() || painter.hasClipping() || !device ||
        device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    if (image->devicePixelRatio() != 1 || image->format() != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    return image;
}

// The same, then in world units of the camera.
void lookThroughCamera(QPainter& painter, const Camera& camera, double base) {
    lookAtSurface(painter, base);
    painter.translate(camera.x, camera.y);
    painter.scale(camera.zoom, camera.zoom);
}

QRectF worldView(const RenderInputs& inputs, const Camera& camera) {
    return {-camera.x / camera.zoom, -camera.y / camera.zoom, inputs.width / camera.zoom,
            inputs.height / camera.zoom};
}

} // namespace

QColor canvasBackground() {
    return {0x1E, 0x1E, 0x1E};
}

void renderNodeLayer(QPainter& painter, const RenderInputs& inputs) {
    if (!painter.isActive() || !usableSize(inputs))
        return;
    const double base = usableBase(inputs);
    const Camera camera = usableCamera(inputs.camera);
    const double zoom = camera.zoom;

    painter.save();
    lookAtSurface(painter, base);
    painter.fillRect(QRectF(0, 0, inputs.width, inputs.height), canvasBackground());
    painter.translate(camera.x, camera.y);
    painter.scale(zoom, zoom);

    if (const DrawList* list = inputs.drawList) {
        const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
        const QTransform toDevice = painter.worldTransform();
        FrameView frame;
        frame.world = inputs.drawnArea ? toDevice.inverted().mapRect(*inputs.drawnArea)
                                       : worldView(inputs, camera);
        frame.toDevice = toDevice;
        frame.surface = QRectF(0, 0, inputs.width * base, inputs.height * base);
        frame.surfacePerWorld = zoom * base * ratio;
        frame.edge = kEdgeSpillPixels / (zoom * base);
        frame.devicePixelRatio = ratio;
        NodePaintContext context;
        context.images = inputs.images;
        context.detail = inputs.detail;
        context.limit =
            frame.surface.adjusted(-kLimitMargin, -kLimitMargin, kLimitMargin, kLimitMargin);
        // The canvas origin's device pixel; a tiny lift keeps a whole number that arrived a hair
        // short from dropping a pixel.
        context.shadowAnchor = QPoint(static_cast<int>(std::floor(camera.x * base + 1e-6)),
                                      static_cast<int>(std::floor(camera.y * base + 1e-6)));
        // Interactive views draw a repeated run small on screen as one picture of its model.
        const std::vector<std::uint8_t> pictures = inputs.detail == DrawingDetail::Interactive
                                                       ? runsShownAsPictures(*list, toDevice)
                                                       : std::vector<std::uint8_t>{};
        for (const VisibleNode& shown : visibleNodes(*list, frame, pictures)) {
            const std::uint32_t run =
                pictures.empty() ? RepeatedRuns::kNone : list->repeated.runOf[shown.index];
            if (run != RepeatedRuns::kNone && pictures[run]) {
                if (!paintRunPicture(painter, *list, run, context))
                    paintRunNodes(painter, *list, run, context);
                continue;
            }
            const Node& node = *list->nodes[shown.index];
            if (!shown.clip) {
                paintNode(painter, node, context);
                continue;
            }
            painter.save();
            painter.setWorldTransform(QTransform());
            painter.setClipRect(*shown.clip, Qt::IntersectClip);
            painter.setWorldTransform(toDevice);
            paintNode(painter, node, context);
            painter.restore();
        }
    }
    painter.restore();
}

bool renderNodeLayerInBands(QPainter& painter, const RenderInputs& inputs, std::size_t bands) {
    QImage* image = shareableImage(painter);
    if (!image || !usableSize(inputs) || inputs.drawnArea)
        return false;
    const double base = usableBase(inputs);
    const int width = image->width();
    const int rows = image->height();
    // Only a surface the layer covers exactly: each band is drawn whole, then copied.
    if (width != static_cast<int>(std::lround(inputs.width * base)) ||
        rows != static_cast<int>(std::lround(inputs.height * base)))
        return false;
    if (bands == 0)
        bands = static_cast<std::size_t>(std::max(1, tileRasterPool().maxThreadCount()));
    const int count = static_cast<int>(std::min<std::size_t>(bands, rows / kMinBandRows));
    if (count < 2)
        return false;
    const Camera camera = usableCamera(inputs.camera);
    uchar* const pixels = image->bits();
    const qsizetype stride = image->bytesPerLine();
    // A band is drawn in an image of its own, a little taller than the band, through the same
    // camera moved by whole device pixels; Qt then rasterizes only what falls in the band. The
    // images are made first, so that a band that cannot have one leaves the whole to one painter.
    const auto topOf = [&](int k) { return rows * k / count; };
    std::vector<QImage> images;
    for (int k = 0; k < count; ++k) {
        images.emplace_back(width, topOf(k + 1) - topOf(k) + 2 * kBandMargin,
                            QImage::Format_ARGB32_Premultiplied);
        if (images.back().isNull())
            return false;
    }
    const auto drawBand = [&](int k) {
        const int top = topOf(k);
        const int first = top - kBandMargin;
        QImage& band = images[static_cast<std::size_t>(k)];
        RenderInputs mine = inputs;
        mine.height = band.height() / base;
        mine.camera = Camera{camera.x, (camera.y * base - first) / base, camera.zoom};
        mine.drawnArea = QRectF(0, kBandMargin, width, topOf(k + 1) - top);
        {
            QPainter part(&band);
            renderNodeLayer(part, mine);
            if (inputs.showGrid)
                renderPixelGrid(part, mine);
        }
        for (int y = top; y < topOf(k + 1); ++y)
            std::memcpy(pixels + y * stride, band.constScanLine(y - first),
                        static_cast<std::size_t>(width) * 4);
    };
    // The bands go to the tile threads, never to Qt's global pool: the raster engine splits a
    // large fill over that pool and waits for every part, which bands holding its threads
    // would hold up. The calling thread draws bands too.
    runInParallel(static_cast<std::size_t>(count),
                  [&drawBand](std::size_t k) { drawBand(static_cast<int>(k)); });
    return true;
}

namespace {

// The chrome over the node layer; the pixel grid too when `grid`.
void renderChromeOver(QPainter& painter, const RenderInputs& inputs, bool grid) {
    if (!painter.isActive() || !usableSize(inputs))
        return;
    const double base = usableBase(inputs);
    const Camera camera = usableCamera(inputs.camera);
    const double zoom = camera.zoom;

    if (grid)
        renderPixelGrid(painter, inputs);
    painter.save();
    lookThroughCamera(painter, camera, base);
    if (inputs.draft)
        paintDraft(painter, *inputs.draft);
    if (inputs.pen)
        paintPenPreview(painter, *inputs.pen);
    if (inputs.marquee)
        paintMarquee(painter, *inputs.marquee);
    paintSnapGuides(painter, inputs.snapGuides, zoom, base);
    for (const std::string& id : inputs.selectedIds)
        if (const NodePtr node = findSelected(inputs, id))
            paintSelectionOutline(painter, *node, zoom);
    if (inputs.allowTransformHandles && inputs.selectedIds.size() == 1)
        if (const NodePtr node = findSelected(inputs, inputs.selectedIds.front()))
            paintTransformHandles(painter, *node, zoom);
    painter.restore();
}

} // namespace

void renderChrome(QPainter& painter, const RenderInputs& inputs) {
    renderChromeOver(painter, inputs, inputs.showGrid);
}

void renderPixelGrid(QPainter& painter, const RenderInputs& inputs) {
    if (!painter.isActive() || !usableSize(inputs))
        return;
    const Camera camera = usableCamera(inputs.camera);
    const auto grid = pixelGrid(camera, {inputs.width, inputs.height});
    if (!grid || !inputs.drawList)
        return;
    painter.save();
    lookThroughCamera(painter, camera, usableBase(inputs));
    paintPixelGrid(painter, *grid, framesInView(*inputs.drawList, worldView(inputs, camera)),
                   camera.zoom);
    painter.restore();
}

void renderScene(QPainter& painter, const RenderInputs& inputs) {
    // Drawn in bands, the node layer carries the pixel grid already, each band its part.
    const bool banded = renderNodeLayerInBands(painter, inputs);
    if (!banded)
        renderNodeLayer(painter, inputs);
    renderChromeOver(painter, inputs, inputs.showGrid && !banded);
}

} // namespace quorvia
