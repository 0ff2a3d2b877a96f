// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <memory>

namespace quorvia::host {

class CanvasState;

// Logical pixels × device pixel ratio, rounded to whole physical pixels.
QSize physicalSize(QSize logical, qreal devicePixelRatio);

// The one application window, "main". It shows #1e1e1e until the editor draws over it, holds
// the editor as its only content, and reports every resize to the canvas state's resize hook
// in physical pixels. Closing it is never refused: with the last window gone the application
// quits.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize InitialSize{1440, 900};
    static constexpr QSize MinimumSize{1024, 640};
    static constexpr QRgb Background = 0xff1e1e1e;

    explicit MainWindow(std::shared_ptr<CanvasState> canvas, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Puts `editor` in as the whole content, taking ownership; a previous editor is deleted.
    void setEditor(QWidget* editor);
    QWidget* editor() const { return editor_; }

    // The inner (client) size in physical pixels.
    QSize physicalInnerSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<CanvasState> canvas_;
    QPointer<QWidget> editor_;
};

} // namespace quorvia::host
