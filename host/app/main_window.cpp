// SPDX-License-Identifier: MIT
#include "host/app/main_window.h"

#include "host/app/identity.h"
#include "host/canvas/canvas_state.h"

#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvia::host {

// std::lround rounds halves away from zero, so 1025 × 900 logical pixels at ratio 1.5 become 1538
// × 1350 physical pixels.
QSize physicalSize(QSize logical, qreal devicePixelRatio) {
    return {static_cast<int>(std::lround(logical.width() * devicePixelRatio)),
            static_cast<int>(std::lround(logical.height() * devicePixelRatio))};
}

MainWindow::MainWindow(std::shared_ptr<CanvasState> canvas, QWidget* parent)
    : QWidget(parent, Qt::Window), canvas_(std::move(canvas)) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QString::fromLatin1(identity::ProductName));
    setMinimumSize(MinimumSize);
    resize(InitialSize);

    // The window paints its own opaque background, so the first frame is the canvas colour
    // rather than whatever the system puts behind a window that has not drawn yet.
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor::fromRgba(Background));
    setPalette(background);
    setAutoFillBackground(true);

    // Parented to the window, this becomes its layout; setEditor reaches it through layout() and
    // adds the editor with no margins or spacing, so the editor fills the window.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

MainWindow::~MainWindow() = default;

void MainWindow::setEditor(QWidget* editor) {
    // Passing the current editor again is a no-op; without this check it would be deleted and then
    // added back to the layout.
    if (editor == editor_)
        return;
    // editor_ is a QPointer, so an editor already destroyed elsewhere reads as null here and the
    // delete does nothing.
    delete editor_.data();
    editor_ = editor;
    if (editor)
        layout()->addWidget(editor);
}

QSize MainWindow::physicalInnerSize() const {
    return physicalSize(size(), devicePixelRatioF());
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The new size comes from the event rather than the widget; a negative dimension is clamped to
    // 0 before the unsigned cast, and the canvas state itself raises 0 to 1.
    const QSize physical = physicalSize(event->size(), devicePixelRatioF());
    canvas_->resizeHook(static_cast<std::uint32_t>(std::max(physical.width(), 0)),
                        static_cast<std::uint32_t>(std::max(physical.height(), 0)));
}

} // namespace quorvia::host
