// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/command_catalogue.h"

#include <QWidget>
#include <optional>
#include <vector>

class QFrame;
class QPushButton;
class QScrollArea;

namespace quorvia::ui {

class UiStore;

// One row of the shortcuts list: a command's label and keys, or a pointer gesture's.
struct ShortcutRow {
    QString label;
    QString keys;
    // The command the keys run; none for a gesture.
    std::optional<CommandCall> command{};
};

// One section of the shortcuts list: its heading and rows, in order.
struct ShortcutSection {
    QString heading;
    std::vector<ShortcutRow> rows;
};

// Everything the shortcuts dialog lists.
const std::vector<ShortcutSection>& shortcutSections();

// The keyboard-shortcuts dialog: a dimmed layer over the whole screen it is placed on, with a
// centred box (at most 448 px wide and 80 % of the height, scrolling when longer). It is shown
// exactly while the UI store's shortcutsOpen is set; "Close", a press on the dimmed backdrop or
// Escape clears it. Presses inside the box never close it.
class ShortcutsDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxBoxWidth = 448;
    static constexpr int Margin = 16;

    ShortcutsDialog(UiStore& ui, QWidget* parent);

    QFrame* box() const { return box_; }
    QPushButton* closeButton() const { return close_; }
    QScrollArea* body() const { return scroll_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeBox();

    UiStore& ui_;
    QFrame* box_;
    QWidget* header_ = nullptr;
    QPushButton* close_;
    QScrollArea* scroll_;
    QWidget* content_;
};

} // namespace quorvia::ui
