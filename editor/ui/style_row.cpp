// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/ui/asset_rows.h"
#include "editor/ui/icon_button.h"
#include "editor/ui/property_controls.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace quorvia::ui {

StyleRow::StyleRow(EditorContext context, std::string id, const char* objectName, QWidget* parent)
    : QWidget(parent), context_(context), id_(std::move(id)), name_(new QLineEdit(this)),
      hover_(new QWidget(this)), apply_(new QPushButton(tr("Apply"), hover_)),
      delete_(makeIconButton("assetDelete", QStringLiteral(":/icons/trash.svg"), 20, 12, hover_)) {
    setObjectName(QString::fromLatin1(objectName));
    setAttribute(Qt::WA_StyledBackground);
    name_->setObjectName(QStringLiteral("assetNameField"));
    name_->setFrame(false);
    apply_->setObjectName(QStringLiteral("assetApply"));
    apply_->setCursor(Qt::PointingHandCursor);
    // Neither button takes focus, so clicking them leaves the caret in whatever field held it.
    apply_->setFocusPolicy(Qt::NoFocus);
    delete_->setFocusPolicy(Qt::NoFocus);

    auto* hoverLayout = new QHBoxLayout(hover_);
    hoverLayout->setContentsMargins(0, 0, 0, 0);
    hoverLayout->setSpacing(2);
    hoverLayout->addWidget(apply_);
    hoverLayout->addWidget(delete_);
    // Hidden controls keep their room, so the name field does not change width under the caret.
    QSizePolicy keepRoom = hover_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    hover_->setSizePolicy(keepRoom);
    // The controls start hidden. enterEvent and leaveEvent show them only while the pointer is
    // over the row.
    hover_->hide();
}

void StyleRow::presentName(const std::string& name) {
    const QString text = QString::fromStdString(name);
    replaceFieldText(*name_, text);
    // The delete button's label carries the style's name, for example "Delete Heading".
    setButtonLabel(delete_, tr("Delete ") + text);
}

void StyleRow::change(const std::function<void(DocumentStore&)>& operation) {
    // Every edit made through change marks the file dirty once the operation has run, whatever the
    // operation did.
    operation(context_.document);
    context_.file.markDirty();
}

void StyleRow::enterEvent(QEnterEvent* event) {
    hover_->show();
    QWidget::enterEvent(event);
}

void StyleRow::leaveEvent(QEvent* event) {
    hover_->hide();
    QWidget::leaveEvent(event);
}

} // namespace quorvia::ui
