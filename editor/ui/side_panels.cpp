// SPDX-License-Identifier: MIT
#include "editor/ui/side_panels.h"

#include "editor/ui/assets_panel.h"
#include "editor/ui/layers_panel.h"
#include "editor/ui/pages_panel.h"
#include "editor/ui/properties_panel.h"
#include "editor/ui/store_connection.h"
#include "editor/ui/theme.h"
#include "editor/ui/ui_store.h"

#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvia::ui {
namespace {
// The same height is used for the tab row and for each tab's size hint.
constexpr int TabRowHeight = 36;
constexpr int UnderlineInset = 8;
} // namespace

PanelTab::PanelTab(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    // Auto-exclusion works among buttons that share a parent, here the three tabs in the tab row.
    // Checking one unchecks the others.
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setFont(theme::uiFont(11, QFont::Medium));
    setFocusPolicy(Qt::NoFocus);
}

QSize PanelTab::sizeHint() const {
    // Each tab gets 12 px of padding on either side, so text 40 px wide gives a hint of 64×36.
    return {fontMetrics().horizontalAdvance(text()) + 2 * 12, TabRowHeight};
}

void PanelTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool active = isChecked();
    // The text is drawn in the primary colour while the tab is active or hovered, and in the
    // secondary colour otherwise.
    painter.setPen(active || hovered_ ? theme::TextPrimary : theme::TextSecondary);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (active) {
        // The underline is 1 px high on the bottom row of pixels and inset 8 px from each side. An
        // 80 px tab gets a 64 px line starting at x = 8.
        painter.fillRect(QRect(UnderlineInset, height() - 1, width() - 2 * UnderlineInset, 1),
                         theme::Accent);
    }
}

void PanelTab::enterEvent(QEnterEvent* event) {
    // The hover flag only changes the text colour, so update schedules a repaint.
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PanelTab::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

LeftPanel::LeftPanel(EditorContext context, QWidget* parent)
    : QWidget(parent),
      context_(context), tabs_{new PanelTab(tr("Layers"), this), new PanelTab(tr("Pages"), this),
                               new PanelTab(tr("Assets"), this)},
      pages_(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("leftPanel"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(theme::PanelWidth);

    auto* tabRow = new QWidget(this);
    tabRow->setObjectName(QStringLiteral("panelTabRow"));
    tabRow->setAttribute(Qt::WA_StyledBackground);
    tabRow->setFixedHeight(TabRowHeight);
    auto* tabLayout = new QHBoxLayout(tabRow);
    tabLayout->setContentsMargins(4, 0, 4, 0);
    tabLayout->setSpacing(0);
    // refresh uses the enum's integer value as the index into tabs_ and pages_. This order must
    // therefore match those values.
    constexpr LeftPanelTab order[] = {LeftPanelTab::Layers, LeftPanelTab::Pages,
                                      LeftPanelTab::Assets};
    for (int i = 0; i < 3; ++i) {
        tabLayout->addWidget(tabs_[i]);
        const LeftPanelTab tab = order[i];
        // A click only writes the store. The check mark and the shown page change later, through
        // refresh.
        connect(tabs_[i], &PanelTab::clicked, this,
                [this, tab] { context_.ui.setLeftPanelTab(tab); });
        // Each tab gets an empty page first, so page(i) exists for the panels created below.
        auto* content = new QWidget(pages_);
        content->setObjectName(QStringLiteral("panelPage"));
        pages_->addWidget(content);
    }
    tabLayout->addStretch();
    layers_ = new LayersPanel(context_, page(0));
    pagesPanel_ = new PagesPanel(context_, page(1));
    assets_ = new AssetsPanel(context_, page(2));
    // Each panel fills its page with no margins.
    for (auto [index, content] :
         {std::pair<int, QWidget*>{0, layers_}, {1, pagesPanel_}, {2, assets_}}) {
        auto* fill = new QVBoxLayout(page(index));
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(content);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 1, 0); // the hairline border on the right
    layout->setSpacing(0);
    layout->addWidget(tabRow);
    layout->addWidget(pages_, 1);

    watchStore(context_.ui, this, [this] { refresh(); });
    refresh();
}

QWidget* LeftPanel::page(int index) const {
    return pages_->widget(index);
}

void LeftPanel::refresh() {
    const int index = static_cast<int>(context_.ui.state().leftPanelTab);
    // Checking one exclusive tab clears the others, and the stack then shows the page with the
    // same index.
    tabs_[index]->setChecked(true);
    pages_->setCurrentIndex(index);
}

RightPanel::RightPanel(EditorContext context, QWidget* parent)
    : QWidget(parent), properties_(new PropertiesPanel(context, this)) {
    setObjectName(QStringLiteral("rightPanel"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(theme::PanelWidth);
    // Unlike NoContextMenu, this setting also keeps right-clicks from passing up to the parent's
    // context menu.
    setContextMenuPolicy(Qt::PreventContextMenu);

    auto* header = new QLabel(tr("Design"), this);
    header->setObjectName(QStringLiteral("panelHeader"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 0, 0); // the hairline border on the left
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(properties_, 1);
}

} // namespace quorvia::ui
