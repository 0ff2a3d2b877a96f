// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/node.h"
#include "editor/ui/property_inputs.h"

#include <QString>
#include <QWidget>
#include <string>
#include <type_traits>

class QLabel;
class QVBoxLayout;

namespace quorvia {
class DocumentStore;
class FileStore;
} // namespace quorvia

namespace quorvia::ui {

class PropertyRow;

// How the panel writes: one document operation per change event, each its own undo step, each
// followed by marking the file dirty. Single-node writes address the focused node.
class PropertyWriter {
public:
    PropertyWriter(DocumentStore& document, FileStore& file) : document_(document), file_(file) {}

    DocumentStore& document() const { return document_; }
    const std::string& focusedId() const { return focusedId_; }
    void setFocusedId(std::string id) { focusedId_ = std::move(id); }

    // The focused node gets the changes.
    void write(const NodePatch& changes) const;
    // Every selected node that is not a page gets the changes.
    void writeSelected(const NodePatch& changes) const;
    // Any other operation, then the file is marked dirty.
    template <class Operation> void run(Operation&& operation) const {
        operation(document_);
        markDirty();
    }

private:
    void markDirty() const;

    DocumentStore& document_;
    FileStore& file_;
    std::string focusedId_;
};

// One section of the panel: an optional heading over property rows. The panel asks each section
// in display order to show the inputs; a section whose condition does not hold answers false and
// is hidden.
class PropertySection : public QWidget {
    Q_OBJECT
public:
    PropertySection(const char* objectName, const PropertyWriter& writer, QWidget* parent);

    virtual bool refresh(const PropertyInputs& inputs) = 0;

    // The control of the row with this label, null when there is none.
    QWidget* control(const QString& label) const;
    // The row with this label, null when there is none.
    PropertyRow* row(const QString& label) const;
    QLabel* heading() const { return heading_; }

protected:
    QLabel* addHeading(const QString& text);
    PropertyRow* addRow(const QString& label, QWidget* control);
    void addWidget(QWidget* widget);

    const PropertyWriter& writer_;

private:
    QVBoxLayout* layout_;
    QLabel* heading_ = nullptr;
};

// A patch setting one field.
template <class T>
NodePatch patchOf(FieldChange<T> NodePatch::*member, std::type_identity_t<T> value) {
    NodePatch patch;
    (patch.*member).set(std::move(value));
    return patch;
}

// The text of a stored string for a Qt control.
inline QString qText(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text) : QString();
}

} // namespace quorvia::ui
