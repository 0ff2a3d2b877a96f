// SPDX-License-Identifier: MIT
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// The built program starts, opens its window and keeps running its event loop; it reads no
// arguments of its own, so an unknown one changes nothing. Whether closing the window ends it
// with status 0 is tested on the window in-process: from outside, a window can only be closed
// through a window system, and a signal is not the same thing.
TEST(QuorviaProcess, StartsAndKeepsRunningUntilStopped) {
    for (const QStringList& arguments :
         {QStringList{}, QStringList{QStringLiteral("--no-such-option")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess quorvia;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        quorvia.setProcessEnvironment(environment);
        quorvia.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        quorvia.start(QStringLiteral(QUORVIA_EXECUTABLE), arguments);
        ASSERT_TRUE(quorvia.waitForStarted(10000)) << quorvia.errorString().toStdString();

        // Still running after start-up had ample time to fail.
        EXPECT_FALSE(quorvia.waitForFinished(3000))
            << "exited early with status " << quorvia.exitCode();
        EXPECT_EQ(quorvia.state(), QProcess::Running);

        // Clean-up only.
        quorvia.terminate();
        if (!quorvia.waitForFinished(10000)) {
            quorvia.kill();
            quorvia.waitForFinished(10000);
        }
    }
}

} // namespace
