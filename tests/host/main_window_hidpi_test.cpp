// SPDX-License-Identifier: MIT
// The window at a device pixel ratio of 1.5: one logical pixel is one and a half physical ones.
#include "host/app/main_window.h"
#include "host/app/window_commands.h"
#include "host/canvas/canvas_state.h"
#include "host/channel/command_channel.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

namespace quorvia::host {
namespace {

TEST(MainWindowHiDpi, ResizesReachTheCanvasAndInnerSizeInRoundedPhysicalPixels) {
    const auto canvas = std::make_shared<CanvasState>(GpuContext{}, CanvasSyncPayload{}, false);
    MainWindow window(canvas);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Guards against the scale factor from main not being in effect, since every pixel number
    // below depends on it.
    ASSERT_DOUBLE_EQ(window.devicePixelRatioF(), 1.5) << "QT_SCALE_FACTOR=1.5 not in effect";

    // Odd sizes force rounding: 1441 × 1.5 = 2161.5 becomes 2162, and 901 × 1.5 = 1351.5 becomes
    // 1352.
    window.resize(1441, 901);
    // The resize reaches the canvas through the event loop, so the test waits for the width
    // instead of reading it at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->scene().windowWidth == 2162u; }))
        << canvas->scene().windowWidth;
    EXPECT_EQ(canvas->scene().windowHeight, 1352u);

    CommandChannel channel(QStringLiteral("main"), mainWindowGrants());
    // The window commands reach the window only through this getter.
    registerWindowCommands(channel, [&window]() -> QWidget* { return &window; });
    const auto size = QCoro::waitFor(channel.invoke(QString::fromLatin1(command::WindowInnerSize)));
    ASSERT_TRUE(size);
    // The inner size reports the same rounded physical pixels as the canvas, not the logical 1441
    // by 901.
    EXPECT_EQ(size->value.toObject(), (QJsonObject{{"width", 2162}, {"height", 1352}}));
    const auto scale =
        QCoro::waitFor(channel.invoke(QString::fromLatin1(command::WindowScaleFactor)));
    ASSERT_TRUE(scale);
    EXPECT_DOUBLE_EQ(scale->value.toDouble(), 1.5);
}

} // namespace
} // namespace quorvia::host

int main(int argc, char** argv) {
    // Set before the QApplication is made, because Qt reads the scale factor when the application
    // starts.
    qputenv("QT_SCALE_FACTOR", "1.5");
    // Falls back to the offscreen platform so the test runs without a display, while a platform
    // chosen by the caller still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
