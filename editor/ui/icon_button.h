// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace quorvia::ui {

// A square button `side` pixels wide showing an SVG icon of the resources at `iconSide` pixels,
// with a pointing-hand cursor.
QToolButton* makeIconButton(const char* objectName, const QString& icon, int side, int iconSide,
                            QWidget* parent);

// The tooltip and the accessible name, which assistive technology (and the tests) know the
// button by.
void setButtonLabel(QWidget* button, const QString& label);

} // namespace quorvia::ui
