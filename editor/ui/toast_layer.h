// SPDX-License-Identifier: MIT
#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

namespace quorvia::ui {

class UiStore;

// Shows the UI store's toast at the bottom centre, above everything, letting the pointer pass
// through. Each new toast replaces the last and is cleared 2500 ms after it was shown.
class ToastLayer : public QWidget {
    Q_OBJECT
public:
    static constexpr int DurationMs = 2500;

    ToastLayer(UiStore& ui, QWidget* parent);

    QLabel* toastLabel() const { return label_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void place();

    UiStore& ui_;
    QLabel* label_;
    QTimer timer_;
    unsigned shownSerial_ = 0;
};

} // namespace quorvia::ui
