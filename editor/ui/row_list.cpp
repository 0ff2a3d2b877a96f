// SPDX-License-Identifier: MIT
#include "editor/ui/row_list.h"

#include <QVBoxLayout>
#include <QWidget>

namespace quorvia::ui {

// Every item is removed and its widget deleted, old rows and dividers alike. Then n rows get n-1
// dividers, for example: row, divider, row, divider, row for three rows.
void setListRows(QWidget* list, QVBoxLayout* layout, const std::vector<QWidget*>& rows) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto* divider = new QWidget(list);
            divider->setObjectName(QStringLiteral("divider"));
            divider->setAttribute(Qt::WA_StyledBackground);
            divider->setFixedHeight(1);
            layout->addWidget(divider);
        }
        // The list widget becomes each row's parent and owns it.
        rows[i]->setParent(list);
        layout->addWidget(rows[i]);
    }
}

// Layout items that hold no widget, such as spacers, are skipped.
std::vector<QWidget*> listRows(const QVBoxLayout* layout, const QString& objectName) {
    std::vector<QWidget*> rows;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (widget && widget->objectName() == objectName)
            rows.push_back(widget);
    }
    return rows;
}

} // namespace quorvia::ui
