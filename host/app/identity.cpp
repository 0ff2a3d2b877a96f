// SPDX-License-Identifier: MIT
#include "host/app/identity.h"

#include <QFile>
#include <QGuiApplication>
#include <QPixmap>

namespace quorvia::host::identity {

QStringList iconResources() {
    return {QStringLiteral(":/icon/quorvia-32.png"), QStringLiteral(":/icon/quorvia-128.png"),
            QStringLiteral(":/icon/quorvia-256.png"), QStringLiteral(":/quorvia.png")};
}

QIcon iconFromFiles(const QStringList& files) {
    QIcon icon;
    for (const QString& file : files) {
        // QIcon::addFile accepts missing files silently; load first so only real images count.
        QPixmap pixmap;
        if (QFile::exists(file) && pixmap.load(file))
            icon.addPixmap(pixmap);
    }
    return icon;
}

void applyIdentity(QGuiApplication& app) {
    app.setApplicationName(QString::fromLatin1(ProductName));
    app.setApplicationVersion(QString::fromLatin1(Version));
    app.setOrganizationName(QString::fromLatin1(ProductName));
    app.setOrganizationDomain(QString::fromLatin1(OrganizationDomain));
    app.setDesktopFileName(QString::fromLatin1(DesktopEntryId));
    // No display name on purpose: Qt would append it to every window title, and the editor
    // already writes complete titles ("Untitled — Quorvia").
    if (const QIcon icon = iconFromFiles(iconResources()); !icon.isNull()) {
        app.setWindowIcon(icon);
    }
}

} // namespace quorvia::host::identity
