// SPDX-License-Identifier: MIT
#pragma once

#include "editor/canvas/view_request.h"
#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/document/page_scene_cache.h"
#include "editor/geometry/camera.h"
#include "editor/render/render_scene.h"
#include "editor/tools/canvas_gestures.h"
#include "editor/tools/canvas_settings.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

namespace quorvia {

class ImageCache;
class TextOverlay;
class TileRenderer;

// The canvas: shows the active page of the document store through the scene renderer and
// follows every change of it. Draws into its own surface of the viewport's device-pixel size
// (reallocated only when that size or the pixel ratio changes) and shows it at logical size.
// The wheel pans, Ctrl/Cmd+wheel zooms one step about the pointer. Pointer presses, moves and
// releases (in logical viewport pixels), double clicks, Space, and Enter/Escape for the pen go
// to the tools' gestures; a text being edited gets a field laid over it. Files dragged over it
// are taken as a copy; what becomes of a dropped one is for the interface to decide.
class CanvasView : public QWidget {
    Q_OBJECT

public:
    // The device-pixel size of the surface and the ratio it was made for; all 0 before the
    // first drawn frame.
    struct SurfaceRecord {
        int width = 0;
        int height = 0;
        double ratio = 0;

        bool operator==(const SurfaceRecord&) const = default;
    };

    CanvasView(DocumentStore& document, FileStore& file, ImageCache& images,
               QWidget* parent = nullptr);
    ~CanvasView() override;

    // Inputs of the drawing that live outside the document store.
    void setShowGrid(bool show);
    void setTransformHandlesAllowed(bool allowed);
    // The active tool, frame preset and snapping switch. Transform handles follow the tool:
    // only the move and scale tools show them.
    void setSettings(const CanvasSettings& settings);
    const CanvasSettings& settings() const { return gestures_.settings(); }

    // Keeps the text being typed, as a press on the canvas would; nothing when no text is open.
    void commitTextEdit();

    // Zoom to the selection or to everything, fitted to and centred in this canvas's own area:
    // the side panels and toolbar around it hide whatever the window would add.
    void handleViewRequest(ViewRequest request);

    // The world point at the middle of the viewport, where a paste from the context menu goes.
    Point viewportCentreWorld() const;

    // Asks for one redraw on the next frame; a burst of requests gives one redraw.
    void requestRender();

    SurfaceRecord surfaceRecord() const { return record_; }
    // How often the surface has been (re)allocated; stays put while size and ratio do.
    int surfaceAllocations() const { return surfaceAllocations_; }
    // The tiles behind the node layer, for tests and benchmarks.
    TileRenderer& tiles() { return *tiles_; }

    const CanvasGestures& gestures() const { return gestures_; }
    // The field over the text being edited; hidden while no text is.
    TextOverlay* textEditor() const { return textEditor_; }

signals:
    // A secondary click, at this position in the window's coordinates. The selection has
    // already been updated by the press.
    void contextMenuRequested(QPoint windowPosition);
    // The first local file of a drop, and the world point under the drop. A drop without one
    // is taken and ends there.
    void fileDropped(const QString& path, Point world);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setUp();
    ViewportSize viewportSize() const;
    void onDocumentChanged();
    // Shows what the last calls into the gestures changed of their own state: the text field,
    // the cursor and the frame. Called after every call into them.
    void syncWithGestures();
    // Rebuilds the drawable list when the page's scene was rebuilt.
    void refreshDrawList();
    // The list the tiles are to draw now.
    std::shared_ptr<const DrawList> sceneForTiles();
    void updateCursor();
    // Opens, places, sizes or closes the text field to match the text being edited.
    void syncTextEditor();

    DocumentStore& document_;
    ImageCache& images_;
    DocumentStore::Subscription subscription_;
    int imageListener_ = 0;

    bool showGrid_ = true;
    bool transformHandlesAllowed_ = true;

    // The active page's scene, shared with the gestures; the drawable list is built on it.
    PageSceneCache page_;
    std::shared_ptr<const PageScene> drawnPage_;
    std::shared_ptr<const DrawList> drawList_;
    // The list the tiles draw: the drawable list less the text being typed, which its field
    // shows instead.
    std::shared_ptr<const DrawList> tileScene_;
    std::shared_ptr<const DrawList> tileSceneSource_;
    std::string tileSceneLeavesOut_;
    std::unique_ptr<TileRenderer> tiles_;

    CanvasGestures gestures_;
    std::uint64_t shownGestures_ = 0;
    TextOverlay* textEditor_ = nullptr;
    std::string editorNodeId_;

    QImage surface_;
    SurfaceRecord record_;
    int surfaceAllocations_ = 0;
};

} // namespace quorvia
