// SPDX-License-Identifier: MIT
#include "editor/canvas/canvas_view.h"
#include "editor/document/document_store.h"
#include "editor/geometry/camera.h"
#include "editor/render/image_cache.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

namespace quorvia {
namespace {

// Builds a size × size square at (x, y) under parent, named after its id. It returns a shared
// const node, which is what addNode takes.
NodePtr rectangle(std::string id, std::string parent, double x, double y, double size,
                  std::string fill = "#FF0000") {
    Node node;
    node.id = std::move(id);
    node.type = NodeType::Rectangle;
    node.name = node.id;
    node.parentId = std::move(parent);
    node.x = x;
    node.y = y;
    node.width = size;
    node.height = size;
    node.fill = std::move(fill);
    return std::make_shared<const Node>(std::move(node));
}

// A 1440 × 900 window whose whole area is the canvas, over a new document.
class CanvasViewTest : public ::testing::Test {
protected:
    // The window owns the canvas as its Qt parent, so canvas is a raw pointer. The grid is off so
    // that pixel checks see only the background and the nodes.
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(1440, 900);
        canvas = new CanvasView(store, file, images, window.get());
        canvas->setGeometry(0, 0, 1440, 900);
        canvas->setShowGrid(false);
    }

    const Camera& camera() const { return store.state().document.camera; }

    // Sends an angle delta with an empty pixel delta, so the canvas must work from notches of 120.
    void wheel(QPointF at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWheelEvent event(at, canvas->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &event);
    }

    // grab renders the widget offscreen, so pixel checks need no shown window.
    QColor pixelAt(int x, int y) { return canvas->grab().toImage().pixelColor(x, y); }

    DocumentStore store;
    FileStore file;
    ImageCache images;
    std::unique_ptr<QWidget> window;
    CanvasView* canvas = nullptr;
};

TEST_F(CanvasViewTest, PlainWheelPansByTheScrolledDistance) {
    // One notch of 120 pans the camera by 100. At zoom 1 that is 100 world units.
    wheel({300, 200}, {0, -120}); // one notch towards the user: the view scrolls down
    EXPECT_EQ(camera(), (Camera{0, -100, 1}));
    wheel({300, 200}, {120, 0});
    EXPECT_EQ(camera(), (Camera{100, -100, 1}));
}

TEST_F(CanvasViewTest, ControlWheelZoomsOneStepAboutThePointer) {
    const QPointF pointer(400, 300);
    // The world point under the pointer, which the zoom step has to keep under the pointer.
    const Point before = screenToWorld({pointer.x(), pointer.y()}, camera());
    wheel(pointer, {0, 1200}, Qt::ControlModifier); // ten notches at once still make one step
    EXPECT_DOUBLE_EQ(camera().zoom, 1.1);
    const Point after = screenToWorld({pointer.x(), pointer.y()}, camera());
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);

    // One notch out divides by 1.1 and returns to zoom 1, up to rounding.
    wheel(pointer, {0, -120}, Qt::ControlModifier);
    EXPECT_NEAR(camera().zoom, 1.0, 1e-12);
}

TEST_F(CanvasViewTest, ControlWheelStopsAtTheZoomLimit) {
    // At zoom 8 a further zoom-in leaves the camera unchanged and sends no notification at all.
    store.setCamera({10, 20, 8});
    int notified = 0;
    auto watch = store.subscribe([&](const DocumentState&) { ++notified; });
    wheel({400, 300}, {0, 120}, Qt::ControlModifier);
    EXPECT_EQ(camera(), (Camera{10, 20, 8}));
    EXPECT_EQ(notified, 0);
}

TEST_F(CanvasViewTest, ZoomToSelectionFitsTheCanvasNotTheWindow) {
    // The canvas no longer fills the window. Fitting must use its own 960 × 784 size and centre
    // (480, 392).
    canvas->setGeometry(240, 80, 960, 784); // between two panels, below the bars
    store.addNode(rectangle("r", "page-1", 0, 0, 100));
    store.setSelectedIds({"r"});
    canvas->handleViewRequest(ViewRequest::ZoomSelection);
    // 960 × 784, less 64 on each side: min(832 / 100, 656 / 100)
    EXPECT_DOUBLE_EQ(camera().zoom, 6.56);
    // The box centre (50, 50) scaled by 6.56 lands on the canvas centre: x = 480 − 328.
    EXPECT_DOUBLE_EQ(camera().x, 480 - 50 * 6.56);
    EXPECT_DOUBLE_EQ(camera().y, 392 - 50 * 6.56);
}

TEST_F(CanvasViewTest, ZoomToFitCountsEveryPageAndEmptyRequestsChangeNothing) {
    store.setCamera({5, 6, 2});
    store.setSelectedIds({});
    // With nothing selected, ZoomSelection keeps the camera as it was.
    canvas->handleViewRequest(ViewRequest::ZoomSelection);
    EXPECT_EQ(camera(), (Camera{5, 6, 2}));

    const std::string second = store.addPage();
    store.addNode(rectangle("far", second, 4000, 3000, 100));
    // ZoomFit spans every page. The bounds run from 120 to 4100 by 80 to 3100: 3980 × 3020 around
    // (2110, 1590), fitted with 64 pixels of margin on each side.
    canvas->handleViewRequest(ViewRequest::ZoomFit);
    // From the default frames at (120, 80) to the far rectangle's corner at (4100, 3100).
    const double zoom = std::min((1440 - 128) / 3980.0, (900 - 128) / 3020.0);
    EXPECT_DOUBLE_EQ(camera().zoom, zoom);
    EXPECT_DOUBLE_EQ(camera().x, 720 - 2110 * zoom);
    EXPECT_DOUBLE_EQ(camera().y, 450 - 1590 * zoom);
}

TEST_F(CanvasViewTest, ViewRequestNamesAreTheTwoKnownDetails) {
    EXPECT_EQ(parseViewRequest("zoom-selection"), ViewRequest::ZoomSelection);
    EXPECT_EQ(parseViewRequest("zoom-fit"), ViewRequest::ZoomFit);
    EXPECT_EQ(parseViewRequest("zoom"), std::nullopt);
}

TEST_F(CanvasViewTest, FollowsEveryChangeOfTheDocument) {
    // The pixel at screen x = 1400 shows world x = 2400, which is empty background.
    store.setCamera({-1000, 0, 1}); // screen x + 1000 = world x: right of the default frame
    EXPECT_EQ(pixelAt(1400, 880), QColor("#1E1E1E"));
    // The rectangle covers world 2380–2420 × 860–900, which is screen 1380–1420 at this camera, so
    // the pixel turns red without an explicit repaint.
    store.addNode(rectangle("r", "page-1", 2380, 860, 40));
    EXPECT_EQ(pixelAt(1400, 880), QColor("#FF0000"));
    // Now screen x = 1300 shows world 2400, still inside the rectangle.
    store.setCamera({-1100, 0, 1});
    EXPECT_EQ(pixelAt(1300, 880), QColor("#FF0000"));
    NodePatch patch;
    patch.fill.set("#00FF00");
    // A patch to the fill alone is enough to repaint.
    store.updateNode("r", patch);
    EXPECT_EQ(pixelAt(1300, 880), QColor("#00FF00"));
}

TEST_F(CanvasViewTest, SurfaceFollowsTheViewportSizeAndIsKeptWhileItStays) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    canvas->grab();
    // The first grab paints once and allocates a surface in device pixels, that is, the widget
    // size times the pixel ratio.
    const auto first = canvas->surfaceRecord();
    const int ratio = static_cast<int>(canvas->devicePixelRatioF());
    EXPECT_EQ(first.width, 1440 * ratio);
    EXPECT_EQ(first.height, 900 * ratio);
    const int allocations = canvas->surfaceAllocations();

    // Painting again at the same size must reuse the surface rather than allocate a new one.
    canvas->grab();
    canvas->repaint();
    EXPECT_EQ(canvas->surfaceAllocations(), allocations);

    // A resize costs exactly one new allocation, already sized 800 × 600 by the time the next
    // record is read.
    canvas->resize(800, 600); // drawn at the new size at once, before any event is processed
    EXPECT_EQ(canvas->surfaceRecord().width, 800 * ratio);
    EXPECT_EQ(canvas->surfaceRecord().height, 600 * ratio);
    EXPECT_EQ(canvas->surfaceAllocations(), allocations + 1);
}

} // namespace
} // namespace quorvia
