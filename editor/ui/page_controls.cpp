// SPDX-License-Identifier: MIT
#include "editor/ui/page_controls.h"

#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/ui/icon_button.h"
#include "editor/ui/inline_rename_field.h"
#include "host/channel/host_calls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

namespace quorvia::ui {
namespace {

constexpr int TabMaxWidth = 200;
constexpr int RowHeight = 28;
constexpr int TabHeight = 26;
constexpr int SwitchSize = 20;

void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

QString deletePageQuestion(const QString& pageName) {
    return QStringLiteral("Delete page \"") + pageName + QStringLiteral("\" and all its contents?");
}

QCoro::Task<bool> confirmDeletePage(EditorContext context, std::string pageId, QString pageName,
                                    const QObject* guard) {
    QPointer<const QObject> alive(guard);
    const bool ok = co_await host::confirm(context.channel, deletePageQuestion(pageName));
    if (!ok || !alive)
        co_return false;
    // The page may have gone meanwhile, or become the last one: then nothing changed.
    const bool deleted = context.document.deletePage(pageId);
    if (deleted)
        context.file.markDirty();
    co_return deleted;
}

QToolButton* addPageButton(EditorContext context, QWidget* parent) {
    auto* button =
        makeIconButton("addPage", QStringLiteral(":/icons/plus.svg"), SwitchSize, 14, parent);
    setButtonLabel(button, QObject::tr("Add page"));
    QObject::connect(button, &QToolButton::clicked, parent, [context] {
        context.document.addPage();
        context.file.markDirty();
    });
    return button;
}

PageItem::PageItem(EditorContext context, std::string pageId, Look look, QWidget* parent)
    : QWidget(parent), context_(context), pageId_(std::move(pageId)),
      switch_(
          makeIconButton("pageSwitch", QStringLiteral(":/icons/page.svg"), SwitchSize, 12, this)),
      name_(new InlineRenameField(InlineRenameField::StartOn::DoubleClick, this)),
      delete_(look == Look::Row ? new QToolButton(this)
                                : makeIconButton("pageClose", QStringLiteral(":/icons/close.svg"),
                                                 16, 12, this)) {
    setObjectName(look == Look::Row ? QStringLiteral("pageRow") : QStringLiteral("pageTab"));
    setAttribute(Qt::WA_StyledBackground);
    setProperty("active", false);
    if (look == Look::Row) {
        setFixedHeight(RowHeight);
        delete_->setObjectName(QStringLiteral("pageDelete"));
        delete_->setText(tr("Delete"));
        delete_->setCursor(Qt::PointingHandCursor);
    } else {
        // As wide as its parts, up to the cap; the name is cut to fit.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFixedHeight(TabHeight);
        setMaximumWidth(TabMaxWidth);
    }
    name_->label()->setToolTip(tr("Double-click to rename page"));
    name_->setCommitHandler([this](const QString& text) { rename(text); });

    connect(switch_, &QToolButton::clicked, this,
            [this] { context_.document.setActivePage(pageId_); });
    connect(delete_, &QToolButton::clicked, this,
            [this] { confirmDeletePage(context_, pageId_, name_->value(), this); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(look == Look::Row ? 8 : 4, 0, look == Look::Row ? 8 : 4, 0);
    layout->setSpacing(4);
    layout->addWidget(switch_);
    layout->addWidget(name_);
    layout->addStretch(); // the name keeps to the left, the delete button to the right
    layout->addWidget(delete_);
}

void PageItem::present(const QString& name, bool active, bool deletable) {
    name_->setValue(name);
    setButtonLabel(switch_, tr("Switch to ") + name);
    setButtonLabel(delete_, tr("Delete ") + name);
    delete_->setVisible(deletable);
    if (active != active_) {
        active_ = active;
        setProperty("active", active);
        repolish(this);
        repolish(name_->label());
    }
}

void PageItem::rename(const QString& text) {
    // The field commits when it loses focus, also when the page itself has just been deleted
    // (by undo, or from the other list): renaming a missing page would only add an empty undo
    // step and a false dirty mark.
    if (!context_.document.state().document.nodes.get(pageId_))
        return;
    context_.document.renameNode(pageId_, text.toStdString());
    context_.file.markDirty();
}

} // namespace quorvia::ui
