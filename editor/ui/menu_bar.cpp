// SPDX-License-Identifier: MIT
#include "editor/ui/menu_bar.h"

#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/ui/home_screen.h"
#include "editor/ui/inline_rename_field.h"
#include "editor/ui/popup_menu.h"
#include "editor/ui/store_connection.h"
#include "editor/ui/theme.h"
#include "editor/ui/ui_store.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <algorithm>

namespace quorvia::ui {
namespace {

// A 28 × 28 checkable toggle. Its checked state is reset from the ui store by refresh after each
// click.
QToolButton* panelSwitch(const QString& icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("panelSwitch"));
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(16, 16));
    button->setCheckable(true);
    button->setFixedSize(28, 28);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The file name field and dirty mark are created without a parent and reparented into fileGroup_
// below, so the two lay out as one unit.
MenuBar::MenuBar(EditorContext context, QWidget* parent)
    : QWidget(parent), context_(context), home_(new QToolButton(this)),
      fileName_(new InlineRenameField(InlineRenameField::StartOn::SingleClick)),
      dirtyMark_(new QLabel(QStringLiteral(" •"))), fileGroup_(new QWidget(this)),
      menuTitles_(new QWidget(this)),
      leftSwitch_(panelSwitch(QStringLiteral(":/icons/panel-left.svg"), this)),
      rightSwitch_(panelSwitch(QStringLiteral(":/icons/panel-right.svg"), this)) {
    setObjectName(QStringLiteral("menuBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(theme::BarHeight);

    home_->setObjectName(QStringLiteral("homeButton"));
    home_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    home_->setText(QStringLiteral("Quorvia"));
    // The icon is rendered at the screen's device pixel ratio so it stays sharp.
    home_->setIcon(QIcon(roundedAppIcon(20, 4, qApp->devicePixelRatio())));
    home_->setIconSize(QSize(20, 20));
    home_->setCursor(Qt::PointingHandCursor);
    connect(home_, &QToolButton::clicked, this, &MenuBar::homeRequested);

    fileGroup_->setObjectName(QStringLiteral("fileNameGroup"));
    fileGroup_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    fileName_->setObjectName(QStringLiteral("fileName"));
    fileName_->setParent(fileGroup_);
    fileName_->setMaximumWidth(220);
    fileName_->label()->setToolTip(tr("Click to rename file"));
    // A commit only writes to the file store; the field then shows the stored name through the
    // file-store watch and refresh.
    fileName_->setCommitHandler(
        [this](const QString& text) { context_.file.setFileName(text.toStdString()); });
    dirtyMark_->setParent(fileGroup_);
    dirtyMark_->setObjectName(QStringLiteral("dirtyMark"));
    auto* fileLayout = new QHBoxLayout(fileGroup_);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->setSpacing(0);
    fileLayout->addWidget(fileName_);
    fileLayout->addWidget(dirtyMark_);

    menuTitles_->setObjectName(QStringLiteral("menuTitles"));
    menuTitles_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* menuLayout = new QHBoxLayout(menuTitles_);
    menuLayout->setContentsMargins(0, 0, 0, 0);
    menuLayout->setSpacing(0);
    // The definitions are built here only for their titles. The rows are rebuilt each time a menu
    // opens.
    const auto menus = menuDefinitions(context_);
    for (int i = 0; i < static_cast<int>(menus.size()); ++i) {
        auto* title = new QToolButton(menuTitles_);
        title->setObjectName(QStringLiteral("menuTitle"));
        title->setText(menus[static_cast<std::size_t>(i)].title);
        title->setCheckable(true);
        // Titles never take the focus, so opening a menu leaves the focus where it was.
        title->setFocusPolicy(Qt::NoFocus);
        // The index is captured by value, so each title toggles its own menu.
        connect(title, &QToolButton::clicked, this, [this, i] { toggleMenu(i); });
        menuLayout->addWidget(title);
        titles_.push_back(title);
    }

    connect(leftSwitch_, &QToolButton::clicked, this, [this] { context_.ui.toggleLeftPanel(); });
    connect(rightSwitch_, &QToolButton::clicked, this, [this] { context_.ui.toggleRightPanel(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(16);
    layout->addWidget(home_);
    layout->addWidget(fileGroup_);
    layout->addWidget(menuTitles_);
    layout->addStretch();
    auto* switches = new QHBoxLayout;
    switches->setSpacing(4);
    switches->addWidget(leftSwitch_);
    switches->addWidget(rightSwitch_);
    layout->addLayout(switches);

    // File and ui changes update the bar itself. Document changes rebuild the open menu's rows, so
    // enabled states follow edits such as undo while it stays open.
    watchStore(context_.file, this, [this] { refresh(); });
    watchStore(context_.ui, this, [this] { refresh(); });
    watchStore(context_.document, this, [this] { refreshOpenMenu(); });
    refresh();
}

// The popup and layer are children of the window, so they would otherwise outlive the bar.
// QPointer gives null if they are already gone, and deleting null does nothing.
MenuBar::~MenuBar() {
    // The menu's layer and box live on the window, which outlives this bar.
    delete popup_.data();
    delete layer_.data();
}

void MenuBar::applyWindowWidth(int width) {
    // At 700 px only the file name is hidden. At 600 px the menu titles go too, and any open menu
    // closes. isVisibleTo checks the titles' own state even before the bar is shown.
    fileGroup_->setVisible(width >= HideFileNameBelow);
    menuTitles_->setVisible(width >= HideMenusBelow);
    if (!menuTitles_->isVisibleTo(this))
        closeMenu();
}

void MenuBar::toggleMenu(int index) {
    if (openMenu_ == index)
        closeMenu();
    else
        openMenuAt(index);
}

// Out-of-range indices are ignored. The layer and popup are made only when none exist, so
// switching between menus reuses them and keeps the focus remembered before the first open.
void MenuBar::openMenuAt(int index) {
    if (index < 0 || index >= static_cast<int>(titles_.size()))
        return;
    QWidget* host = window();
    if (!popup_) {
        focusBeforeMenu_ = host->focusWidget();
        layer_ = new ClickAwayLayer(host);
        connect(layer_, &ClickAwayLayer::pressed, this, &MenuBar::closeMenu);
        popup_ = new PopupMenu({theme::TextMuted, 0.5}, host);
        popup_->setObjectName(QStringLiteral("menuPopup"));
        connect(popup_, &PopupMenu::triggered, this, &MenuBar::choose);
        connect(popup_, &PopupMenu::escapePressed, this, &MenuBar::closeMenu);
        // The window filter lets eventFilter reposition the menu when the window resizes.
        host->installEventFilter(this);
    }
    openMenu_ = index;
    refreshOpenMenu();
    // Titles are checkable, so a click toggles them; this leaves exactly the open title checked.
    for (int i = 0; i < static_cast<int>(titles_.size()); ++i)
        titles_[static_cast<std::size_t>(i)]->setChecked(i == index);
    // The layer is raised first and the popup after it, so the popup ends above the layer.
    layer_->show();
    layer_->raise();
    popup_->show();
    popup_->raise();
    // The box holds the focus so that Escape reaches it.
    popup_->setFocus(Qt::PopupFocusReason);
}

void MenuBar::closeMenu() {
    // Titles are unchecked before the early return, so a check left by a click is cleared even
    // when no menu is open.
    for (auto* title : titles_)
        title->setChecked(false);
    if (!openMenu_)
        return;
    openMenu_.reset();
    openRows_.clear();
    if (QWidget* host = window())
        host->removeEventFilter(this);
    // Deleted later: this may run from inside one of their own event handlers.
    if (popup_)
        popup_->deleteLater();
    if (layer_)
        layer_->deleteLater();
    // The pointers are cleared at once, so a reopen before the deferred deletes creates fresh
    // widgets.
    popup_ = nullptr;
    layer_ = nullptr;
    // Focus goes back only if the earlier widget still exists and is visible.
    if (focusBeforeMenu_ && focusBeforeMenu_->isVisible())
        focusBeforeMenu_->setFocus(Qt::PopupFocusReason);
    focusBeforeMenu_ = nullptr;
}

void MenuBar::refreshOpenMenu() {
    if (!openMenu_ || !popup_)
        return;
    const auto menus = menuDefinitions(context_);
    // A copy of the open menu's rows is taken so that popup row i maps to openRows_[i] when choose
    // runs.
    openRows_ = menus.at(static_cast<std::size_t>(*openMenu_)).rows;
    std::vector<PopupRow> rows;
    rows.reserve(openRows_.size());
    for (const MenuRow& row : openRows_)
        rows.push_back(row.shown);
    popup_->setRows(std::move(rows));
    placeOpenMenu();
}

void MenuBar::placeOpenMenu() {
    if (!openMenu_ || !popup_ || !layer_)
        return;
    QWidget* host = window();
    // The layer covers everything below the bar. With the bar at y 0, 40 px high, in an 800 × 600
    // window, the layer is (0, 40, 800, 560). The box opens 4 px below the open title's
    // bottom-left corner.
    const QPoint barTop = mapTo(host, QPoint(0, 0));
    // Everything of the window but the bar itself, whose controls stay live.
    const int below = barTop.y() + height();
    layer_->setGeometry(0, below, host->width(), std::max(0, host->height() - below));
    const QToolButton* title = titles_[static_cast<std::size_t>(*openMenu_)];
    popup_->placeBoxAt(title->mapTo(host, QPoint(0, title->height() + 4)));
}

void MenuBar::choose(int row) {
    if (row < 0 || row >= static_cast<int>(openRows_.size()))
        return;
    // The row is copied first because closeMenu clears openRows_.
    const MenuRow chosen = openRows_[static_cast<std::size_t>(row)];
    closeMenu();
    // A row with no command is taken as a recent file and emits its path.
    if (chosen.command)
        emit commandChosen(*chosen.command);
    else
        emit recentFileChosen(chosen.recentFile);
}

bool MenuBar::eventFilter(QObject* watched, QEvent* event) {
    // The filter only watches window resizes and never consumes events.
    if (watched == window() && event->type() == QEvent::Resize)
        placeOpenMenu();
    return QWidget::eventFilter(watched, event);
}

void MenuBar::hideEvent(QHideEvent* event) {
    // Hiding the bar closes the menu, so no popup or layer stays on the window.
    closeMenu();
    QWidget::hideEvent(event);
}

void MenuBar::mousePressEvent(QMouseEvent* event) {
    // A press on the bar between its controls counts as outside the menu.
    closeMenu();
    QWidget::mousePressEvent(event);
}

// All displayed state is rebuilt from the file and ui stores: name, dirty mark, and the switches'
// checks and tooltips.
void MenuBar::refresh() {
    const auto& file = context_.file.state();
    fileName_->setValue(QString::fromStdString(file.fileName));
    dirtyMark_->setVisible(file.dirty);

    const auto& ui = context_.ui.state();
    leftSwitch_->setChecked(ui.leftPanelOpen);
    leftSwitch_->setToolTip(ui.leftPanelOpen ? tr("Hide layers panel") : tr("Show layers panel"));
    rightSwitch_->setChecked(ui.rightPanelOpen);
    rightSwitch_->setToolTip(ui.rightPanelOpen ? tr("Hide properties panel")
                                               : tr("Show properties panel"));
}

} // namespace quorvia::ui
