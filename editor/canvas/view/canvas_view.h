// SPDX-License-Identifier: MIT
#pragma once

#include "editor/canvas/render_scene.h"
#include "editor/canvas/view/view_request.h"
#include "editor/document/document_store.h"

#include <QImage>
#include <QWidget>
#include <string>
#include <unordered_map>

namespace quorvia {

class ImageCache;

// The canvas: shows the active page of the document store through the scene renderer and
// follows every change of it. Draws into its own surface of the viewport's device-pixel size
// (reallocated only when that size or the pixel ratio changes) and shows it at logical size.
// The wheel pans, Ctrl/Cmd+wheel zooms one step about the pointer.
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

    CanvasView(DocumentStore& document, ImageCache& images, QWidget* parent = nullptr);
    ~CanvasView() override;

    // Inputs of the drawing that live outside the document store.
    void setShowGrid(bool show);
    void setTransformHandlesAllowed(bool allowed);

    // Zoom to the selection or to everything, sized to the window less its chrome.
    void handleViewRequest(ViewRequest request);

    // Asks for one redraw on the next frame; a burst of requests gives one redraw.
    void requestRender();

    SurfaceRecord surfaceRecord() const { return record_; }
    // How often the surface has been (re)allocated; stays put while size and ratio do.
    int surfaceAllocations() const { return surfaceAllocations_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onDocumentChanged();
    // Rebuilds the drawable list when nodes, styles, components or the active page changed.
    void refreshDrawList();
    NodePtr findForSelection(std::string_view id) const;

    DocumentStore& document_;
    ImageCache& images_;
    DocumentStore::Subscription subscription_;
    int imageListener_ = 0;

    bool showGrid_ = true;
    bool transformHandlesAllowed_ = true;

    // What the drawable list was built from; unchanged storage means an unchanged list.
    Document builtFrom_;
    bool drawListValid_ = false;
    DrawList drawList_;
    std::unordered_map<std::string, NodePtr> resolvedLines_;

    QImage surface_;
    SurfaceRecord record_;
    int surfaceAllocations_ = 0;
};

} // namespace quorvia
