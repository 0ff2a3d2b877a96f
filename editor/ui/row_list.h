// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <vector>

class QVBoxLayout;
class QWidget;

namespace quorvia::ui {

// The home screen's bordered lists: rows one under another with a hairline between each two.
// Replaces what `layout` (the layout of `list`) holds by `rows`, which `list` takes over.
void setListRows(QWidget* list, QVBoxLayout* layout, const std::vector<QWidget*>& rows);
// The rows of such a list named `objectName`, in order, without the hairlines.
std::vector<QWidget*> listRows(const QVBoxLayout* layout, const QString& objectName);

} // namespace quorvia::ui
