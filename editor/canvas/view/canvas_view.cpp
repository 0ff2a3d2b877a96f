// SPDX-License-Identifier: MIT
#include "editor/canvas/view/canvas_view.h"

#include "editor/canvas/camera.h"
#include "editor/canvas/image_cache.h"
#include "editor/canvas/shape_geometry.h"
#include "editor/document/model.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace quorvia {
namespace {

// A wheel notch is 120 eighths of a degree; scrolling moves the view this many logical pixels
// per notch, as desktop browsers do.
constexpr double kPixelsPerNotch = 100;
constexpr double kEighthsPerNotch = 120;

bool sameDrawingSource(const Document& a, const Document& b) {
    return a.nodes.sharesStorageWith(b.nodes) && a.colorStyles.sharesStorageWith(b.colorStyles) &&
           a.textStyles.sharesStorageWith(b.textStyles) &&
           a.components.sharesStorageWith(b.components) && a.activePageId == b.activePageId;
}

} // namespace

CanvasView::CanvasView(DocumentStore& document, ImageCache& images, QWidget* parent)
    : QWidget(parent), document_(document), images_(images) {
    setObjectName(QStringLiteral("canvas"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    subscription_ = document_.subscribe([this](const DocumentState&) { onDocumentChanged(); });
    // A picture that finished decoding (or failed) changes what the frame shows.
    imageListener_ = images_.addListener([this] { requestRender(); });
}

CanvasView::~CanvasView() {
    images_.removeListener(imageListener_);
}

void CanvasView::setShowGrid(bool show) {
    if (showGrid_ == show)
        return;
    showGrid_ = show;
    requestRender();
}

void CanvasView::setTransformHandlesAllowed(bool allowed) {
    if (transformHandlesAllowed_ == allowed)
        return;
    transformHandlesAllowed_ = allowed;
    requestRender();
}

void CanvasView::requestRender() {
    // QWidget::update already merges every request made before the next frame into one paint.
    update();
}

void CanvasView::onDocumentChanged() {
    if (drawListValid_ && !sameDrawingSource(builtFrom_, document_.state().document))
        drawListValid_ = false;
    requestRender();
}

void CanvasView::refreshDrawList() {
    const Document& document = document_.state().document;
    if (drawListValid_ && sameDrawingSource(builtFrom_, document))
        return;
    drawList_ = makeDrawList(paintOrder(document, document.activePageId));
    resolvedLines_.clear();
    for (const NodePtr& node : drawList_.nodes) {
        if (node && node->type == NodeType::Line)
            resolvedLines_.insert_or_assign(node->id, node);
    }
    // Keeping copies of the maps also keeps their storage shared, so any later edit of the
    // store's maps makes new storage and shows up as a change.
    builtFrom_.nodes = document.nodes;
    builtFrom_.colorStyles = document.colorStyles;
    builtFrom_.textStyles = document.textStyles;
    builtFrom_.components = document.components;
    builtFrom_.activePageId = document.activePageId;
    drawListValid_ = true;
}

NodePtr CanvasView::findForSelection(std::string_view id) const {
    // Every node of the document counts, with lines as drawn (their ends resolved).
    if (const auto line = resolvedLines_.find(std::string(id)); line != resolvedLines_.end())
        return line->second;
    return document_.state().document.nodes.get(id);
}

void CanvasView::paintEvent(QPaintEvent*) {
    const int width = this->width();
    const int height = this->height();
    if (width <= 0 || height <= 0)
        return;

    double ratio = devicePixelRatioF();
    if (!(ratio > 0) || !std::isfinite(ratio))
        ratio = 1;
    const SurfaceRecord wanted{static_cast<int>(std::floor(width * ratio)),
                               static_cast<int>(std::floor(height * ratio)), ratio};
    if (wanted.width <= 0 || wanted.height <= 0)
        return;
    if (wanted != record_ || surface_.isNull()) {
        surface_ = QImage(wanted.width, wanted.height, QImage::Format_ARGB32_Premultiplied);
        record_ = wanted;
        ++surfaceAllocations_;
    }

    refreshDrawList();
    const DocumentState& state = document_.state();
    RenderInputs inputs;
    inputs.width = width;
    inputs.height = height;
    inputs.baseScale = ratio;
    inputs.camera = state.document.camera;
    inputs.drawList = &drawList_;
    inputs.selectedIds = state.selectedIds;
    inputs.draft = state.draft;
    inputs.showGrid = showGrid_;
    inputs.marquee = state.marquee;
    inputs.allowTransformHandles = transformHandlesAllowed_;
    inputs.lookup = [this](std::string_view id) { return findForSelection(id); };
    inputs.images = &images_;
    {
        QPainter surfacePainter(&surface_);
        renderScene(surfacePainter, inputs);
    }

    QPainter painter(this);
    painter.drawImage(QRectF(0, 0, width, height), surface_);
}

void CanvasView::wheelEvent(QWheelEvent* event) {
    event->accept();
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // Positive deltas scroll the content up and left, as a page scrolls.
    const double dx =
        !pixels.isNull() ? -pixels.x() : -angle.x() / kEighthsPerNotch * kPixelsPerNotch;
    const double dy =
        !pixels.isNull() ? -pixels.y() : -angle.y() / kEighthsPerNotch * kPixelsPerNotch;
    const Camera& camera = document_.state().document.camera;
    Camera next;
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
        const QPointF at = event->position();
        next = wheelZoom(camera, {at.x(), at.y()}, dy);
    } else {
        next = wheelPan(camera, dx, dy);
    }
    if (next != camera)
        document_.setCamera({next.x, next.y, next.zoom});
}

void CanvasView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Repaint at the new size at once rather than showing a stretched old frame.
    repaint();
}

void CanvasView::handleViewRequest(ViewRequest request) {
    const DocumentState& state = document_.state();
    const auto box = request == ViewRequest::ZoomSelection
                         ? getSelectionBounds(state.document.nodes, state.selectedIds)
                         : getContentBounds(state.document.nodes);
    if (!box)
        return;
    const QWidget* win = window();
    const ViewportSize size = zoomRequestSize(win->width(), win->height());
    document_.zoomToBounds(*box, size.width, size.height);
}

} // namespace quorvia
