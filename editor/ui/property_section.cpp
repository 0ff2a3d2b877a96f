// SPDX-License-Identifier: MIT
#include "editor/ui/property_section.h"

#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/ui/property_controls.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvia::ui {

// With no focused id nothing is written and the file is not marked dirty.
void PropertyWriter::write(const NodePatch& changes) const {
    if (focusedId_.empty())
        return;
    document_.updateNodeWithHistory(focusedId_, changes);
    markDirty();
}

// This does not look at the focused id; the file is marked dirty after every call.
void PropertyWriter::writeSelected(const NodePatch& changes) const {
    document_.updateSelectedWithHistory(changes);
    markDirty();
}

void PropertyWriter::markDirty() const {
    file_.markDirty();
}

// The object name is what PropertiesPanel::section matches against.
PropertySection::PropertySection(const char* objectName, const PropertyWriter& writer,
                                 QWidget* parent)
    : QWidget(parent), writer_(writer), layout_(new QVBoxLayout(this)) {
    setObjectName(QString::fromLatin1(objectName));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

QLabel* PropertySection::addHeading(const QString& text) {
    heading_ = makeSectionHeading(text, this);
    layout_->addWidget(heading_);
    return heading_;
}

PropertyRow* PropertySection::addRow(const QString& label, QWidget* control) {
    auto* row = new PropertyRow(label, control, this);
    layout_->addWidget(row);
    return row;
}

void PropertySection::addWidget(QWidget* widget) {
    layout_->addWidget(widget);
}

// Only direct children are searched, which is what addRow creates; a row nested in a widget added
// with addWidget is not found. The first row with the label wins.
PropertyRow* PropertySection::row(const QString& label) const {
    for (auto* row : findChildren<PropertyRow*>(Qt::FindDirectChildrenOnly))
        if (row->label() == label)
            return row;
    return nullptr;
}

QWidget* PropertySection::control(const QString& label) const {
    PropertyRow* found = row(label);
    return found ? found->control() : nullptr;
}

} // namespace quorvia::ui
