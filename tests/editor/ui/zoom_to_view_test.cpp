// SPDX-License-Identifier: MIT
#include "editor/geometry/camera.h"
#include "editor/geometry/shape_geometry.h"
#include "editor/model/bounds.h"
#include "tests/editor/ui/editor_fixture.h"

namespace quorvia::ui::test {
namespace {

class ZoomToView : public EditorFixture {
protected:
    // Resizes the window and opens or closes each side panel; waits until the canvas has its
    // new size.
    void layOut(QSize window, bool leftOpen, bool rightOpen) {
        root->resize(window);
        if (ui().state().leftPanelOpen != leftOpen)
            ui().toggleLeftPanel();
        if (ui().state().rightPanelOpen != rightOpen)
            ui().toggleRightPanel();
        const int panels = (leftOpen ? 1 : 0) + (rightOpen ? 1 : 0);
        ASSERT_TRUE(waitUntil(
            [&] { return screen()->canvas()->width() == window.width() - panels * 240; }));
    }

    // A frame placed where a user could put it.
    std::string addFrame(double x, double y, double width, double height) {
        return addShape(ShapeKind::Frame, x, y, width, height);
    }

    // `box` on screen lies wholly inside the canvas, and its centre is the canvas's centre.
    void expectFittedAndCentred(const Bounds& box) {
        const Camera& camera = doc().state().document.camera;
        const CanvasView* canvas = screen()->canvas();
        const Point topLeft = worldToScreen({box.x, box.y}, camera);
        const Point bottomRight = worldToScreen({box.x + box.width, box.y + box.height}, camera);
        EXPECT_GE(topLeft.x, 0);
        EXPECT_GE(topLeft.y, 0);
        EXPECT_LE(bottomRight.x, canvas->width());
        EXPECT_LE(bottomRight.y, canvas->height());
        EXPECT_NEAR((topLeft.x + bottomRight.x) / 2, canvas->width() / 2.0, 1e-6);
        EXPECT_NEAR((topLeft.y + bottomRight.y) / 2, canvas->height() / 2.0, 1e-6);
    }
};

TEST_F(ZoomToView, FitAndSelectionUseTheCanvasBetweenThePanels) {
    // Frames spreading far to the right, where the properties panel sits.
    addFrame(1700, 100, 600, 400);
    const std::string rightmost = addFrame(2600, 300, 500, 300);

    struct Case {
        QSize window;
        bool leftOpen;
        bool rightOpen;
    };
    const Case cases[] = {
        {{1440, 900}, true, true},  {{1440, 900}, false, true},   {{1440, 900}, true, false},
        {{1920, 1200}, true, true}, {{1920, 1200}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window.width() << "x" << c.window.height()
                                          << " left " << c.leftOpen << " right " << c.rightOpen);
        layOut(c.window, c.leftOpen, c.rightOpen);

        doc().setCamera({.x = 0, .y = 0, .zoom = 1});
        press(Qt::Key_0, Qt::ShiftModifier);
        expectFittedAndCentred(*getContentBounds(doc().state().document.nodes));

        doc().setCamera({.x = 0, .y = 0, .zoom = 1});
        doc().setSelectedIds({rightmost});
        press(Qt::Key_1, Qt::ShiftModifier);
        expectFittedAndCentred(*getNodeBounds(node(rightmost)));
    }
}

} // namespace
} // namespace quorvia::ui::test
