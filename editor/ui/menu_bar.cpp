// SPDX-License-Identifier: MIT
#include "editor/ui/menu_bar.h"

#include "editor/document/file_store.h"
#include "editor/ui/home_screen.h"
#include "editor/ui/inline_rename_field.h"
#include "editor/ui/store_connection.h"
#include "editor/ui/theme.h"
#include "editor/ui/ui_store.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace quorvia::ui {
namespace {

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

    watchStore(context_.file, this, [this] { refresh(); });
    watchStore(context_.ui, this, [this] { refresh(); });
    refresh();
}

void MenuBar::applyWindowWidth(int width) {
    fileGroup_->setVisible(width >= HideFileNameBelow);
    menuTitles_->setVisible(width >= HideMenusBelow);
}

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
