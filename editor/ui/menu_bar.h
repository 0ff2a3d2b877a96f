// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/command_catalogue.h"
#include "editor/ui/editor_context.h"
#include "editor/ui/menu_definitions.h"
#include "editor/ui/popup_menu.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QToolButton;

namespace quorvia::ui {

class InlineRenameField;

// The top bar of the editor screen: home button, file name with its dirty mark, the menu titles
// and the two panel switches. At most one menu is open; while it is, a layer over the rest of
// the window closes it on a click, and its rows follow the stores as they change.
class MenuBar : public QWidget {
    Q_OBJECT
public:
    // Narrower than these, the file name and then the menu titles make way.
    static constexpr int HideFileNameBelow = 768;
    static constexpr int HideMenusBelow = 640;

    MenuBar(EditorContext context, QWidget* parent = nullptr);
    ~MenuBar() override;

    // Where the menu titles go.
    QWidget* menuTitles() const { return menuTitles_; }
    QToolButton* homeButton() const { return home_; }
    InlineRenameField* fileNameField() const { return fileName_; }
    QLabel* dirtyMark() const { return dirtyMark_; }
    QToolButton* leftPanelSwitch() const { return leftSwitch_; }
    QToolButton* rightPanelSwitch() const { return rightSwitch_; }

    // The window width decides what is shown (the bar itself may be laid out before the window).
    void applyWindowWidth(int width);

    // The menu titles in order: File, Edit, View, Object, Help.
    QToolButton* menuTitle(int index) const { return titles_.at(static_cast<std::size_t>(index)); }
    std::optional<int> openMenu() const { return openMenu_; }
    // The open menu's box, or null.
    PopupMenu* openPopup() const { return popup_; }
    // The rows of the open menu, matching the popup's rows one to one.
    const std::vector<MenuRow>& openRows() const { return openRows_; }

    // Opens menu `index`, switching from any other; a second call for the open one closes it.
    void toggleMenu(int index);
    void openMenuAt(int index);
    void closeMenu();

signals:
    void homeRequested();
    // An enabled row was chosen; the menu is already closed.
    void commandChosen(const CommandCall& call);
    void recentFileChosen(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refresh();
    void refreshOpenMenu();
    void placeOpenMenu();
    void choose(int row);

    EditorContext context_;
    QToolButton* home_;
    InlineRenameField* fileName_;
    QLabel* dirtyMark_;
    QWidget* fileGroup_;
    QWidget* menuTitles_;
    QToolButton* leftSwitch_;
    QToolButton* rightSwitch_;
    std::vector<QToolButton*> titles_;
    std::optional<int> openMenu_;
    std::vector<MenuRow> openRows_;
    QPointer<ClickAwayLayer> layer_;
    QPointer<PopupMenu> popup_;
    QPointer<QWidget> focusBeforeMenu_;
};

} // namespace quorvia::ui
