// SPDX-License-Identifier: MIT
#include "host/app/main_window.h"
#include "host/canvas/canvas_state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace quorvia::host {
namespace {

// A canvas state with a GPU context, so the resize hook's effect shows in the mirror.
std::shared_ptr<CanvasState> observableCanvas() {
    // The canvas starts clean, so the dirty flag checked after each resize can only have been set
    // by the window's resize handling.
    return std::make_shared<CanvasState>(GpuContext{}, CanvasSyncPayload{}, /*dirty=*/false);
}

TEST(PhysicalSize, ScalesAndRoundsToWholePixels) {
    struct Case {
        QSize logical;
        qreal ratio;
        QSize physical;
    };
    for (const Case& c :
         {Case{{1440, 900}, 1.0, {1440, 900}}, Case{{1440, 900}, 2.0, {2880, 1800}},
          Case{{1024, 640}, 1.25, {1280, 800}}, Case{{1441, 901}, 1.5, {2162, 1352}},
          Case{{1443, 901}, 1.75, {2525, 1577}}, Case{{0, 0}, 2.0, {0, 0}}}) {
        // Streaming the ratio names the failing case, since several cases share a logical size.
        EXPECT_EQ(physicalSize(c.logical, c.ratio), c.physical) << c.ratio;
    }
}

TEST(MainWindow, OpensAsTheWindowMainWithItsFixedConfiguration) {
    const MainWindow window(std::make_shared<CanvasState>());
    EXPECT_EQ(window.objectName(), QStringLiteral("main"));
    EXPECT_TRUE(window.isWindow());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quorvia"));
    EXPECT_EQ(window.size(), QSize(1440, 900));
    EXPECT_EQ(window.minimumSize(), QSize(1024, 640));
    // No maximum is set, so the window may grow to any size, and it carries no fixed-size hint
    // that would stop it resizing.
    EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
}

TEST(MainWindow, CanGrowButNotShrinkBelowItsMinimum) {
    MainWindow window(std::make_shared<CanvasState>());
    window.show();
    // A request below the minimum is clamped to 1024×640 in each dimension, while a larger request
    // is taken as asked.
    window.resize(800, 500);
    EXPECT_EQ(window.size(), QSize(1024, 640));
    window.resize(2560, 1600);
    EXPECT_EQ(window.size(), QSize(2560, 1600));
}

TEST(MainWindow, ShowsTheCanvasColourWhereTheEditorHasNotDrawn) {
    MainWindow window(std::make_shared<CanvasState>());
    // The editor paints nothing, so every pixel in the grab comes from the window's own
    // background.
    auto* editor = new QWidget; // draws nothing, like an editor before its first frame
    window.setEditor(editor);
    window.show();
    // Waiting for exposure makes sure the window is really shown before grab() renders it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QImage shot = window.grab().toImage();
    // A grab of 1440×900 means one image pixel per logical pixel, so the sample points below are
    // window coordinates.
    ASSERT_EQ(shot.size(), QSize(1440, 900));
    // These are the four corner pixels (1439 and 899 are the last indexes) and the centre.
    for (const QPoint p :
         {QPoint(0, 0), QPoint(1439, 0), QPoint(720, 450), QPoint(0, 899), QPoint(1439, 899)}) {
        EXPECT_EQ(shot.pixel(p), qRgba(0x1e, 0x1e, 0x1e, 0xff)) << p.x() << "," << p.y();
    }
    // The editor fills the window: no margin around it.
    EXPECT_EQ(editor->geometry(), window.rect());
}

TEST(MainWindow, TakesOneEditorAtATime) {
    MainWindow window(std::make_shared<CanvasState>());
    // QPointer turns null once its widget is destroyed, which lets the test see the replaced
    // editor's deletion.
    QPointer<QWidget> first = new QWidget;
    window.setEditor(first);
    EXPECT_EQ(first->parentWidget(), &window);

    auto* second = new QWidget;
    window.setEditor(second);

    // Nothing runs the event loop between setEditor and this check, so the old editor must be
    // deleted inside setEditor itself, not later.
    EXPECT_TRUE(first.isNull()) << "the replaced editor is deleted";
    EXPECT_EQ(window.editor(), second);
    // Exactly one direct child widget means the old editor was not just hidden and kept.
    EXPECT_EQ(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

TEST(MainWindow, EveryResizeReachesTheCanvasInPhysicalPixels) {
    const auto canvas = observableCanvas();
    MainWindow window(canvas);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // At a ratio of 1, physical pixels equal logical ones, so the expected sizes need no scaling.
    ASSERT_EQ(window.devicePixelRatioF(), 1.0); // the fractional case runs in host_hidpi_tests
    // The first show already delivers the window's size to the canvas, before any resize.
    EXPECT_EQ(canvas->scene().windowWidth, 1440u);
    EXPECT_EQ(canvas->scene().windowHeight, 900u);

    for (const QSize asked : {QSize(1600, 1000), QSize(300, 200), QSize(1920, 1200)}) {
        window.resize(asked);
        // A request below the minimum is clamped first, so 300×200 is expected to arrive as
        // 1024×640.
        const QSize expected = asked.expandedTo(QSize(1024, 640));
        // The size reaches the canvas only after events are processed, so the test waits on the
        // width and then checks the rest at once.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return canvas->scene().windowWidth == std::uint32_t(expected.width()); }));
        EXPECT_EQ(canvas->scene().windowHeight, std::uint32_t(expected.height()));
        EXPECT_EQ(canvas->gpuContext()->surfaceWidth, std::uint32_t(expected.width()));
        EXPECT_TRUE(canvas->gpuContext()->surfaceChanged);
        EXPECT_TRUE(canvas->isDirty());
    }
}

// A QCloseEvent starts out accepted, so this fails only if the window's close handling ignores it.
// sendEvent delivers it synchronously.
TEST(MainWindow, AcceptsEveryRequestToClose) {
    MainWindow window(std::make_shared<CanvasState>());
    window.setEditor(new QWidget);
    window.show();
    QCloseEvent request;
    QApplication::sendEvent(&window, &request);
    EXPECT_TRUE(request.isAccepted());
}

TEST(MainWindow, ClosingItEndsTheEventLoopWithStatusZero) {
    // Without quit-on-last-window-closed, closing would leave exec() running until the guard ends
    // it with 1.
    ASSERT_TRUE(QApplication::quitOnLastWindowClosed());
    ASSERT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().cbegin(),
                             QApplication::topLevelWidgets().cend(),
                             [](const QWidget* w) { return w->isVisible(); }))
        << "another visible window would keep the application running";
    MainWindow window(std::make_shared<CanvasState>());
    window.setEditor(new QWidget);
    window.show();

    // If closing did not quit, the guard ends the loop with 1 instead.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    // The close is queued so it runs inside the loop that exec() starts below, not before it.
    QTimer::singleShot(0, &window, [&window] { window.close(); });

    // Status 0 can come only from the loop ending because the last window closed, since the guard
    // would exit with 1.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace quorvia::host
