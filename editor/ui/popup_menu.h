// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

namespace quorvia::ui {

// One row of a pop-up menu. Only enabled items can be chosen; headings are never enabled.
struct PopupRow {
    enum class Kind { Item, Separator, Heading };
    Kind kind = Kind::Item;
    QString label{};
    // Shown muted at the right; display text only.
    QString shortcut{};
    bool enabled = true;
    // Extra left indent of the label, logical pixels.
    int indent = 0;
    QString toolTip{};
};

// The box of a drop-down or context menu: rows of label and shortcut text on the panel colour
// with a hairline border, rounded corners and a soft shadow. It draws and picks rows itself, so
// every row has exactly the same metrics. The shadow is a sibling under the box that lets the
// pointer through, so it never swallows a click meant for what it covers.
class PopupMenu : public QWidget {
    Q_OBJECT
public:
    // How disabled rows are drawn: the drop-downs mute them at 50 %, the context menu fades the
    // row to 40 %.
    struct Look {
        QColor disabledText;
        qreal disabledOpacity = 1;
    };

    static constexpr int ShadowSpread = 14;
    static constexpr int MinimumWidth = 180;
    static constexpr int RowHeight = 26;
    static constexpr int SidePadding = 12;
    static constexpr int VerticalPadding = 4;
    static constexpr int SeparatorGap = 4;
    static constexpr int ShortcutGap = 24;
    static constexpr int Radius = 6;

    PopupMenu(Look look, QWidget* parent);
    ~PopupMenu() override;

    void setRows(std::vector<PopupRow> rows);
    const std::vector<PopupRow>& rows() const { return rows_; }

    // In this widget's coordinates.
    QRect rowRect(int index) const;
    // The row under `point` (widget coordinates), or -1.
    int rowAt(QPoint point) const;
    int hoveredRow() const { return hovered_; }

    // Puts the box's top-left corner at `topLeft` (parent coordinates), moved back inside the
    // parent where it would stick out.
    void placeBoxAt(QPoint topLeft);

signals:
    // An enabled item was clicked.
    void triggered(int row);
    void escapePressed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeShadow();

    int rowHeight(const PopupRow& row) const;
    void relayout();
    void setHovered(int row);

    Look look_;
    // Lives beside the box in the same parent; follows it.
    QPointer<QWidget> shadow_;
    std::vector<PopupRow> rows_;
    std::vector<int> rowTops_;
    int hovered_ = -1;
    int pressed_ = -1;
};

// A transparent layer over part of a window that reports every press on it, so a click beside
// an open menu closes the menu instead of reaching what lies underneath.
class ClickAwayLayer : public QWidget {
    Q_OBJECT
public:
    explicit ClickAwayLayer(QWidget* parent);

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace quorvia::ui
