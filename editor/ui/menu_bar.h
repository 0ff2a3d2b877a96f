// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/editor_context.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace quorvia::ui {

class InlineRenameField;

// The top bar of the editor screen: home button, file name with its dirty mark, the menu titles
// and the two panel switches.
class MenuBar : public QWidget {
    Q_OBJECT
public:
    // Narrower than these, the file name and then the menu titles make way.
    static constexpr int HideFileNameBelow = 768;
    static constexpr int HideMenusBelow = 640;

    MenuBar(EditorContext context, QWidget* parent = nullptr);

    // Where the menu titles go.
    QWidget* menuTitles() const { return menuTitles_; }
    QToolButton* homeButton() const { return home_; }
    InlineRenameField* fileNameField() const { return fileName_; }
    QLabel* dirtyMark() const { return dirtyMark_; }
    QToolButton* leftPanelSwitch() const { return leftSwitch_; }
    QToolButton* rightPanelSwitch() const { return rightSwitch_; }

    // The window width decides what is shown (the bar itself may be laid out before the window).
    void applyWindowWidth(int width);

signals:
    void homeRequested();

private:
    void refresh();

    EditorContext context_;
    QToolButton* home_;
    InlineRenameField* fileName_;
    QLabel* dirtyMark_;
    QWidget* fileGroup_;
    QWidget* menuTitles_;
    QToolButton* leftSwitch_;
    QToolButton* rightSwitch_;
};

} // namespace quorvia::ui
