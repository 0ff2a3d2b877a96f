// SPDX-License-Identifier: MIT
#include "editor/ui/home_screen.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvia::ui {

QPixmap roundedAppIcon(int size, int radius, qreal devicePixelRatio) {
    const int device = qRound(size * devicePixelRatio);
    QPixmap pixmap(device, device);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    const QPixmap source(QStringLiteral(":/quorvia.png"));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, size, size), radius, radius);
    painter.setClipPath(clip);
    painter.drawPixmap(QRectF(0, 0, size, size), source, source.rect());
    return pixmap;
}

HomeScreen::HomeScreen(QWidget* parent)
    : QWidget(parent), newFile_(new QPushButton(tr("New file"), this)),
      openFile_(new QPushButton(tr("Open file…"), this)) {
    setObjectName(QStringLiteral("homeScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("homeIcon"));
    icon->setFixedSize(64, 64);
    icon->setPixmap(roundedAppIcon(64, 12, qApp->devicePixelRatio()));

    auto* title = new QLabel(QStringLiteral("Quorvia"), this);
    title->setObjectName(QStringLiteral("homeTitle"));

    auto* tagline = new QLabel(
        tr("Design with frames, shapes, and text on an infinite canvas."), this);
    tagline->setObjectName(QStringLiteral("homeTagline"));
    tagline->setAlignment(Qt::AlignCenter);
    tagline->setWordWrap(true);
    tagline->setMaximumWidth(448);
    // A wrapped label asks for little width; give it its one-line width up to the cap.
    tagline->ensurePolished();
    tagline->setMinimumWidth(
        qMin(448, tagline->fontMetrics().horizontalAdvance(tagline->text()) + 2));

    newFile_->setObjectName(QStringLiteral("primaryButton"));
    newFile_->setIcon(QIcon(QStringLiteral(":/icons/new-file.svg")));
    newFile_->setIconSize(QSize(16, 16));
    newFile_->setCursor(Qt::PointingHandCursor);
    connect(newFile_, &QPushButton::clicked, this, [this] {
        if (onNewFile_) onNewFile_();
    });

    openFile_->setObjectName(QStringLiteral("secondaryButton"));
    openFile_->setIcon(QIcon(QStringLiteral(":/icons/open-folder.svg")));
    openFile_->setIconSize(QSize(16, 16));
    openFile_->setCursor(Qt::PointingHandCursor);
    // Opening documents arrives with the file format; until then the button is shown inactive.
    openFile_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(newFile_);
    buttons->addWidget(openFile_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(0);
    column->addStretch();
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(tagline, 0, Qt::AlignHCenter);
    column->addSpacing(32);
    column->addLayout(buttons);
    column->setAlignment(buttons, Qt::AlignHCenter);
    column->addStretch();
}

void HomeScreen::keyPressEvent(QKeyEvent* event) {
    // Cmd on macOS arrives as ControlModifier in Qt; Ctrl elsewhere.
    const bool command = event->modifiers().testFlag(Qt::ControlModifier);
    if (command && event->key() == Qt::Key_N) {
        event->accept();
        if (onNewFile_) onNewFile_();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quorvia::ui
