// SPDX-License-Identifier: MIT
#include "host/app/identity.h"

#include <QApplication>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvia::host {
namespace {

TEST(Identity, NamesTheApplicationItsSettingsAndItsDesktopEntry) {
    // Applies the identity to the running application; every check below reads it back from Qt's
    // global state.
    identity::applyIdentity(*qApp);

    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Quorvia"));
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("1.0.0"));
    EXPECT_EQ(QCoreApplication::organizationDomain(), QStringLiteral("quorvia.app"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("app.quorvia"));
    // The default QSettings path ends in Quorvia/Quorvia.conf, so both the folder and the file
    // name of the settings come from the identity.
    EXPECT_TRUE(QSettings().fileName().endsWith(QStringLiteral("/Quorvia/Quorvia.conf")))
        << QSettings().fileName().toStdString();
}

TEST(Identity, TheIconIsMadeOfTheImagesThatExist) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString small = folder.filePath(QStringLiteral("quorvia-32.png"));
    const QString large = folder.filePath(QStringLiteral("quorvia-128.png"));
    // Named like an image but holding plain text, so the file exists yet cannot be decoded.
    const QString broken = folder.filePath(QStringLiteral("quorvia-256.png"));
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(small));
    ASSERT_TRUE(image.scaled(128, 128).save(large));
    QFile notAnImage(broken);
    ASSERT_TRUE(notAnImage.open(QIODevice::WriteOnly) && notAnImage.write("not a png") > 0);
    notAnImage.close();

    // Good, missing, broken and good files in that order, to show that the unusable ones are
    // skipped without stopping the rest.
    const QIcon icon = identity::iconFromFiles(
        {small, folder.filePath(QStringLiteral("missing.png")), broken, large});

    // Only the 32 and 128 pixel images remain, in the order they were given.
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(128, 128)}));
    // With no usable file at all the result is a null icon rather than an error.
    EXPECT_TRUE(
        identity::iconFromFiles({broken, folder.filePath(QStringLiteral("missing.png"))}).isNull());
}

} // namespace
} // namespace quorvia::host
