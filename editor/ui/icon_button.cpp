// SPDX-License-Identifier: MIT
#include "editor/ui/icon_button.h"

#include <QIcon>
#include <QToolButton>

namespace quorvia::ui {

// An empty icon path leaves the button without an icon. The button is fixed at side × side, with
// its icon drawn at iconSide × iconSide.
QToolButton* makeIconButton(const char* objectName, const QString& icon, int side, int iconSide,
                            QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    if (!icon.isEmpty())
        button->setIcon(QIcon(icon));
    button->setIconSize(QSize(iconSide, iconSide));
    button->setFixedSize(side, side);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// One text serves as both the tooltip and the accessible name.
void setButtonLabel(QWidget* button, const QString& label) {
    button->setToolTip(label);
    button->setAccessibleName(label);
}

} // namespace quorvia::ui
