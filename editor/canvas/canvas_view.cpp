// SPDX-License-Identifier: MIT
#include "editor/canvas/canvas_view.h"

#include "editor/canvas/text_overlay.h"
#include "editor/geometry/camera.h"
#include "editor/geometry/shape_geometry.h"
#include "editor/model/model.h"
#include "editor/render/image_cache.h"
#include "editor/render/paint_style.h"
#include "editor/render/run_pictures.h"
#include "editor/render/tile_renderer.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace quorvia {
namespace {

// A wheel notch is 120 eighths of a degree; scrolling moves the view this many logical pixels
// per notch, as desktop browsers do.
constexpr double kPixelsPerNotch = 100;
constexpr double kEighthsPerNotch = 120;
// The text field is never narrower than this, so the caret of an empty text shows.
constexpr double kMinTextEditorWidth = 2;

// Any button other than these three, such as back or forward, becomes Other. For a move,
// event.button() is Qt::NoButton and also becomes Other.
PointerButton pointerButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return PointerButton::Primary;
    case Qt::MiddleButton:
        return PointerButton::Middle;
    case Qt::RightButton:
        return PointerButton::Secondary;
    default:
        return PointerButton::Other;
    }
}

// The position is in logical widget pixels, and only Shift is carried over from the modifiers. The
// caller supplies clickCount: 1 for press, move and release, 2 for a double click.
PointerEvent pointerEvent(const QMouseEvent& event, int clickCount) {
    const QPointF at = event.position();
    return PointerEvent{{at.x(), at.y()},
                        pointerButton(event.button()),
                        event.modifiers().testFlag(Qt::ShiftModifier),
                        clickCount};
}

Qt::CursorShape cursorShape(CanvasCursor cursor) {
    switch (cursor) {
    case CanvasCursor::Arrow:
        return Qt::ArrowCursor;
    case CanvasCursor::ResizeDiagonal:
        return Qt::SizeFDiagCursor;
    case CanvasCursor::Crosshair:
        return Qt::CrossCursor;
    case CanvasCursor::IBeam:
        return Qt::IBeamCursor;
    case CanvasCursor::OpenHand:
        return Qt::OpenHandCursor;
    case CanvasCursor::ClosedHand:
        return Qt::ClosedHandCursor;
    }
    // Reached only for a value outside the enumerators; it falls back to the arrow.
    return Qt::ArrowCursor;
}

} // namespace

// page_ is declared before gestures_, so it is built first and the gestures get a reference to a
// finished scene cache. Reordering those members would hand the gestures an unconstructed object.
CanvasView::CanvasView(DocumentStore& document, FileStore& file, ImageCache& images,
                       QWidget* parent)
    : QWidget(parent), document_(document), images_(images), page_(document),
      gestures_(document, file, page_) {
    setUp();
}

// Marks the widget opaque because each paint covers the whole widget with the surface image. Mouse
// tracking lets moves with no button held reach the gestures, so hover can change the cursor. Each
// signal of the text field hands its text to the gestures first and then shows what changed.
void CanvasView::setUp() {
    setObjectName(QStringLiteral("canvas"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    textEditor_ = new TextOverlay(this);
    connect(textEditor_, &TextOverlay::edited, this, [this](const QString& text) {
        gestures_.textChanged(text.toStdString());
        syncWithGestures();
    });
    connect(textEditor_, &TextOverlay::commitRequested, this, [this](const QString& text) {
        gestures_.commitTextEdit(text.toStdString());
        syncWithGestures();
    });
    connect(textEditor_, &TextOverlay::cancelRequested, this, [this] {
        gestures_.cancelTextEdit();
        syncWithGestures();
    });
    // Every change of the store, from any source, comes back through onDocumentChanged; the
    // subscription object is kept as a member.
    subscription_ = document_.subscribe([this](const DocumentState&) { onDocumentChanged(); });
    tiles_ = std::make_unique<TileRenderer>(&images_);
    // Tiles drawn in the background that the view shows.
    connect(tiles_.get(), &TileRenderer::tilesArrived, this, &CanvasView::requestRender);
    tiles_->setNewViewsDrawnDirectly(true);
    // A picture that finished decoding (or failed) changes what the frame shows.
    imageListener_ = images_.addListener([this] {
        tiles_->imagesChanged();
        requestRender();
    });
    // Takes the cursor the gestures start with, before any pointer event has arrived.
    updateCursor();
}

// The listener is removed so the image cache, which is held by reference and outlives this view,
// never calls back into a destroyed widget.
CanvasView::~CanvasView() {
    images_.removeListener(imageListener_);
    // The field must not report its focus loss to gestures that are going away.
    textEditor_->disconnect(this);
}

// Returns early when nothing changed, so setting the same value costs no repaint.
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

// Equal settings change nothing, so the revision check and the handle update are skipped.
void CanvasView::setSettings(const CanvasSettings& settings) {
    if (settings == gestures_.settings())
        return;
    gestures_.setSettings(settings);
    syncWithGestures();
    setTransformHandlesAllowed(isSelectTool(settings.activeTool));
}

void CanvasView::requestRender() {
    // QWidget::update already merges every request made before the next frame into one paint.
    update();
}

void CanvasView::onDocumentChanged() {
    // The text field follows the camera and the node's colour and font.
    if (gestures_.textEdit())
        syncTextEditor();
    requestRender();
}

// The gestures bump their revision when their own state changes, so this compares it with the last
// one shown. This keeps the call cheap enough to make after every event, and an unchanged revision
// means nothing needs syncing.
void CanvasView::syncWithGestures() {
    if (gestures_.revision() == shownGestures_)
        return;
    shownGestures_ = gestures_.revision();
    syncTextEditor();
    updateCursor();
    requestRender();
}

void CanvasView::updateCursor() {
    setCursor(cursorShape(gestures_.cursor()));
}

void CanvasView::syncTextEditor() {
    const auto& edit = gestures_.textEdit();
    if (!edit) {
        // Only does work when a field is actually open, so repeated syncs with no edit do nothing.
        if (!editorNodeId_.empty()) {
            editorNodeId_.clear();
            const bool hadFocus = textEditor_->hasFocus();
            textEditor_->hide();
            // If the field had the keyboard, focus goes back to the canvas so Space and the other
            // keys keep arriving here.
            if (hadFocus)
                setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    const Document& document = document_.state().document;
    const NodePtr node = document.nodes.get(edit->id);
    const bool isText = node && node->type == NodeType::Text;
    const Camera& camera = document.camera;
    // A zoom that is zero, negative, NaN or infinite is taken as 1 so the field's font size and
    // geometry stay finite.
    const double zoom = camera.zoom > 0 && std::isfinite(camera.zoom) ? camera.zoom : 1;

    // The node's own font and fill are used only when the edited node exists and is a text node.
    // Otherwise the first known family and black are used.
    const std::string family =
        isText && node->fontFamily ? *node->fontFamily : std::string(fontFamilies.front());
    const QColor colour =
        parseColour(isText && node->fill ? *node->fill : "#000000").value_or(QColor(Qt::black));
    textEditor_->setAppearance(QString::fromStdString(family), edit->fontSize * zoom, colour);

    const Point topLeft = worldToScreen({edit->x, edit->y}, camera);
    const double width =
        std::max(estimateTextWidth(edit->value, edit->fontSize) * zoom, kMinTextEditorWidth);
    const double height = edit->fontSize * zoom * textEditor_->lineHeightFactor();
    // Floors the top-left corner and ceils the bottom-right so the field covers the whole
    // fractional box. For example, x 10.4 with width 20.3 gives left 10, right ceil(30.7) = 31 and
    // width 21.
    const int left = static_cast<int>(std::floor(topLeft.x));
    const int top = static_cast<int>(std::floor(topLeft.y));
    textEditor_->setGeometry(left, top, static_cast<int>(std::ceil(topLeft.x + width)) - left,
                             static_cast<int>(std::ceil(topLeft.y + height)) - top);

    // The text is set and the field shown only when a different node starts being edited. Later
    // syncs only restyle and move it, so the user's typing is never overwritten.
    if (editorNodeId_ != edit->id) {
        editorNodeId_ = edit->id;
        textEditor_->setInitialText(QString::fromStdString(edit->value));
        textEditor_->show();
        textEditor_->raise();
        // Focus and select everything once the field is on screen.
        QPointer<TextOverlay> field = textEditor_;
        // The zero-delay timer runs after the current event finishes. The QPointer and the
        // visibility check skip the focus if the field was deleted or closed in the meantime.
        QTimer::singleShot(0, this, [field] {
            if (!field || !field->isVisible())
                return;
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
        });
    }
}

// Rebuilds only when the scene cache hands back a different page scene object. The aliasing
// shared_ptr points at paintOrder but owns the whole scene, so the list keeps it alive.
void CanvasView::refreshDrawList() {
    auto page = page_.current();
    if (drawList_ && page == drawnPage_)
        return;
    std::shared_ptr<const std::vector<NodePtr>> drawn(page, &page->paintOrder);
    DrawList list =
        drawList_ ? makeDrawList(std::move(drawn), *drawList_) : makeDrawList(std::move(drawn));
    setRepeatedRuns(list, page->instanceRuns);
    drawList_ = std::make_shared<const DrawList>(std::move(list));
    drawnPage_ = std::move(page);
}

std::shared_ptr<const DrawList> CanvasView::sceneForTiles() {
    refreshDrawList();
    const auto& edit = gestures_.textEdit();
    if (!edit) {
        tileSceneLeavesOut_.clear();
        tileSceneSource_ = drawList_;
        return tileScene_ = drawList_;
    }
    // Reuses the filtered list while both the source list and the edited id are unchanged, so
    // typing does not copy the whole list each frame.
    if (tileScene_ && tileSceneSource_ == drawList_ && tileSceneLeavesOut_ == edit->id)
        return tileScene_;
    std::vector<NodePtr> nodes;
    std::vector<NodeReach> reach;
    // Copies nodes and reach in step, so index i of each still refers to the same entry. Null node
    // entries are kept and only the edited id is dropped.
    for (std::size_t i = 0; i < drawList_->nodes.size(); ++i) {
        if (drawList_->nodes[i] && drawList_->nodes[i]->id == edit->id)
            continue;
        nodes.push_back(drawList_->nodes[i]);
        reach.push_back(drawList_->reach[i]);
    }
    auto without =
        std::make_shared<const DrawList>(makeDrawList(std::move(nodes), std::move(reach)));
    tileSceneLeavesOut_ = edit->id;
    tileSceneSource_ = drawList_;
    return tileScene_ = std::move(without);
}

ViewportSize CanvasView::viewportSize() const {
    return {static_cast<double>(width()), static_cast<double>(height())};
}

Point CanvasView::viewportCentreWorld() const {
    return viewportCentre(document_.state().document.camera, viewportSize());
}

// A widget of zero size draws nothing and keeps its old surface.
void CanvasView::paintEvent(QPaintEvent*) {
    const int width = this->width();
    const int height = this->height();
    if (width <= 0 || height <= 0)
        return;

    double ratio = devicePixelRatioF();
    if (!(ratio > 0) || !std::isfinite(ratio))
        ratio = 1;
    // The device size is floored. For example, a width of 801 at ratio 1.5 gives floor(1201.5) =
    // 1201 pixels. The ratio is part of the record, so moving to a screen with another ratio also
    // reallocates.
    const SurfaceRecord wanted{static_cast<int>(std::floor(width * ratio)),
                               static_cast<int>(std::floor(height * ratio)), ratio};
    if (wanted.width <= 0 || wanted.height <= 0)
        return;
    if (wanted != record_ || surface_.isNull()) {
        surface_ = QImage(wanted.width, wanted.height, QImage::Format_ARGB32_Premultiplied);
        record_ = wanted;
        ++surfaceAllocations_;
    }

    // The local shared_ptr keeps the scene alive through both drawing passes. The chrome gets the
    // same list as the tiles, without the text being typed.
    const std::shared_ptr<const DrawList> scene = sceneForTiles();
    tiles_->setScene(scene);
    const DocumentState& state = document_.state();
    // The grid lies under all other chrome, so it is kept in the tiles with the nodes.
    tiles_->paintNodeLayer(surface_, state.document.camera, ratio, showGrid_);

    RenderInputs inputs;
    inputs.width = width;
    inputs.height = height;
    inputs.baseScale = ratio;
    inputs.camera = state.document.camera;
    inputs.drawList = scene.get();
    inputs.selectedIds = state.selectedIds;
    inputs.draft = state.draft;
    // False because the grid is already in the node layer drawn just above; drawing it here would
    // put it over the nodes.
    inputs.showGrid = false;
    inputs.marquee = state.marquee;
    inputs.allowTransformHandles = transformHandlesAllowed_;
    inputs.snapGuides = gestures_.snapGuides();
    inputs.page = drawnPage_.get();
    inputs.pen = gestures_.penPath();
    inputs.images = &images_;
    {
        QPainter surfacePainter(&surface_);
        renderChrome(surfacePainter, inputs);
    }

    QPainter painter(this);
    // Drawing the device-sized surface into the logical rectangle maps one surface pixel to one
    // device pixel at this ratio.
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
        // Zoom uses only the vertical delta and keeps the point under the pointer fixed.
        next = wheelZoom(camera, {at.x(), at.y()}, dy);
    } else {
        next = wheelPan(camera, dx, dy);
    }
    // The store is told only when the camera actually moves, so a wheel step that changes nothing
    // sends no change notification.
    if (next != camera)
        document_.setCamera({next.x, next.y, next.zoom});
}

void CanvasView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Repaint at the new size at once rather than showing a stretched old frame.
    repaint();
}

bool CanvasView::event(QEvent* event) {
    // Space may have been let go in another window; its release would never come here.
    if (event->type() == QEvent::WindowDeactivate) {
        gestures_.windowDeactivated();
        syncWithGestures();
    }
    return QWidget::event(event);
}

// The cursor is also set directly after press, double click and release, even when the gesture
// revision did not change.
void CanvasView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    gestures_.press(pointerEvent(*event, 1));
    syncWithGestures();
    updateCursor();
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    // Qt sends a double click in place of the second press, so the gestures see it as a press with
    // clickCount 2.
    gestures_.press(pointerEvent(*event, 2));
    syncWithGestures();
    updateCursor();
}

// A move sets the cursor only through syncWithGestures, which does so only when the gesture
// revision changed.
void CanvasView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    gestures_.move(pointerEvent(*event, 1));
    syncWithGestures();
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    gestures_.release(pointerEvent(*event, 1));
    syncWithGestures();
    updateCursor();
}

void CanvasView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    gestures_.leave();
    syncWithGestures();
}

void CanvasView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // Every Space press is taken, including auto-repeats, which set the held state again.
    case Qt::Key_Space:
        event->accept();
        gestures_.setSpaceHeld(true);
        syncWithGestures();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter and Escape are consumed only when there is a pen path to finish or discard.
        // Otherwise they go to QWidget, which passes them on to the parent.
        if (gestures_.finishPenPathOpen()) {
            syncWithGestures();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (gestures_.discardPenPath()) {
            syncWithGestures();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void CanvasView::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        event->accept();
        // Auto-repeat sends releases while the key is still down; ignoring them keeps panning from
        // toggling on and off.
        if (!event->isAutoRepeat()) {
            gestures_.setSpaceHeld(false);
            syncWithGestures();
        }
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void CanvasView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Once the canvas has lost the keyboard, Space's release goes elsewhere.
    if (!textEditor_->hasFocus()) {
        gestures_.setSpaceHeld(false);
        syncWithGestures();
    }
}

void CanvasView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // The position is mapped from canvas coordinates to the top-level window's coordinates.
    emit contextMenuRequested(mapTo(window(), event->pos()));
}

void CanvasView::dragEnterEvent(QDragEnterEvent* event) {
    // Drags that carry no URLs are not accepted, so no drop is offered for them.
    if (!event->mimeData()->hasUrls())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CanvasView::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasUrls())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CanvasView::dropEvent(QDropEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL counts. The drop is accepted even when that URL is not a local file, and
    // then nothing follows.
    if (urls.isEmpty() || !urls.constFirst().isLocalFile())
        return;
    const QPointF at = event->position();
    // The drop point is turned into a world point with the camera as it is at the time of the
    // drop.
    emit fileDropped(urls.constFirst().toLocalFile(),
                     screenToWorld({at.x(), at.y()}, document_.state().document.camera));
}

void CanvasView::commitTextEdit() {
    if (!gestures_.textEdit())
        return;
    // Commits whatever the field holds now, not the last text the gestures were told about.
    gestures_.commitTextEdit(textEditor_->text().toStdString());
    syncWithGestures();
}

void CanvasView::handleViewRequest(ViewRequest request) {
    const DocumentState& state = document_.state();
    // Any request other than ZoomSelection fits the bounds of all content. When there is no box,
    // the camera stays as it is.
    const auto box = request == ViewRequest::ZoomSelection
                         ? getSelectionBounds(state.document.nodes, state.selectedIds)
                         : getContentBounds(state.document.nodes);
    if (!box)
        return;
    const ViewportSize size = viewportSize();
    // Fits to the canvas's own logical size, not to the window's size.
    document_.zoomToBounds(*box, size.width, size.height);
}

} // namespace quorvia
