// SPDX-License-Identifier: MIT
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string_view>

namespace {

QProcessEnvironment offscreen() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

void stop(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

// Every file under `folder` read into one text, to find what the program kept there.
QString allFilesUnder(const QString& folder) {
    QString text;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

// The built program starts, opens its window and keeps running its event loop; an option it
// does not know changes nothing. Whether closing the window ends it with status 0 is tested on
// the window in-process: from outside, a window can only be closed through a window system, and
// a signal is not the same thing.
TEST(QuorviaProcess, StartsAndKeepsRunningUntilStopped) {
    for (const QStringList& arguments :
         {QStringList{}, QStringList{QStringLiteral("--no-such-option")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess quorvia;
        quorvia.setProcessEnvironment(offscreen());
        quorvia.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        quorvia.start(QStringLiteral(QUORVIA_EXECUTABLE), arguments);
        ASSERT_TRUE(quorvia.waitForStarted(10000)) << quorvia.errorString().toStdString();

        // Still running after start-up had ample time to fail.
        EXPECT_FALSE(quorvia.waitForFinished(3000))
            << "exited early with status " << quorvia.exitCode();
        EXPECT_EQ(quorvia.state(), QProcess::Running);
        stop(quorvia);
    }
}

TEST(QuorviaProcess, HelpAndVersionAnswerAndExitWithoutAWindow) {
    struct Case {
        const char* argument;
        const char* answerStart;
    };
    for (const Case c :
         {Case{"--help", "Usage: quorvia [FILE]"}, Case{"--version", "Quorvia 1.0.0"}}) {
        SCOPED_TRACE(c.argument);
        QProcess quorvia;
        // No display at all: a window would make the program fail to start.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        quorvia.setProcessEnvironment(environment);
        quorvia.start(QStringLiteral(QUORVIA_EXECUTABLE), {QString::fromUtf8(c.argument)});
        ASSERT_TRUE(quorvia.waitForFinished(10000)) << "still running";
        EXPECT_EQ(quorvia.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(quorvia.exitCode(), 0);
        EXPECT_TRUE(QString::fromLocal8Bit(quorvia.readAllStandardOutput())
                        .startsWith(QString::fromUtf8(c.answerStart)));
        if (quorvia.state() != QProcess::NotRunning)
            stop(quorvia);
    }
}

// A document named on the command line is opened as Open opens it, which puts it first among
// the recent files kept in the user's settings; a broken one is not, and the program stays up.
TEST(QuorviaProcess, OpensTheDocumentNamedOnTheCommandLine) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile good(folder.filePath(QStringLiteral("Poster.quorvia")));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(R"({"version": 1, "nodes": {"p": {"id": "p", "type": "page"}}, "camera": {}})");
    good.close();
    QFile broken(folder.filePath(QStringLiteral("Broken.quorvia")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a document");
    broken.close();

    const QString config = folder.filePath(QStringLiteral("config"));
    QProcessEnvironment environment = offscreen();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("HOME"), folder.path());

    for (const char* name : {"Broken.quorvia", "Poster.quorvia"}) {
        SCOPED_TRACE(name);
        QProcess quorvia;
        quorvia.setProcessEnvironment(environment);
        quorvia.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        quorvia.setWorkingDirectory(folder.path()); // a path relative to where it was started
        quorvia.start(QStringLiteral(QUORVIA_EXECUTABLE), {QString::fromUtf8(name)});
        ASSERT_TRUE(quorvia.waitForStarted(10000)) << quorvia.errorString().toStdString();

        const QString absolute = folder.filePath(QString::fromUtf8(name));
        QDeadlineTimer deadline(std::string_view(name) == "Poster.quorvia" ? 10000 : 2000);
        bool remembered = false;
        while (!remembered && !deadline.hasExpired() && quorvia.state() == QProcess::Running) {
            quorvia.waitForFinished(100);
            remembered = allFilesUnder(config).contains(absolute);
        }
        EXPECT_EQ(remembered, std::string_view(name) == "Poster.quorvia");
        EXPECT_EQ(quorvia.state(), QProcess::Running) << "status " << quorvia.exitCode();
        stop(quorvia);
    }
}

TEST(QuorviaProcess, TheDesktopEntryHandsTheOpenedFileToTheProgram) {
    QFile entry(QStringLiteral(QUORVIA_DESKTOP_ENTRY));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=quorvia %f")));
    EXPECT_TRUE(lines.contains(QStringLiteral("MimeType=application/x-quorvia;")));
}

} // namespace

// Work left by an editor that crashed lives in the per-user data folder until the user opens or
// discards it: starting the program, and the program being killed in turn, leave it as it was.
TEST(QuorviaProcess, RecoveryCopiesSurviveAStartAndAKill) {
    QTemporaryDir userData;
    ASSERT_TRUE(userData.isValid());
    const QString folder = userData.filePath(QStringLiteral("Quorvia/Quorvia/recovery"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray copy = R"({"version": 2, "name": "Sketch", "camera": {}, "nodes": {}})";
    // A writer pid no process has: the editor that wrote it is gone.
    const QByteArray record =
        R"({"name":"Sketch","originalPath":null,"savedAt":1765900000000,"pid":999999999})";
    const std::pair<QString, QByteArray> files[] = {{QStringLiteral("left.quorvia"), copy},
                                                    {QStringLiteral("left.json"), record}};
    for (const auto& [name, bytes] : files) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QProcessEnvironment environment = offscreen();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), userData.path());
    QProcess quorvia;
    quorvia.setProcessEnvironment(environment);
    quorvia.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    quorvia.start(QStringLiteral(QUORVIA_EXECUTABLE), {});
    ASSERT_TRUE(quorvia.waitForStarted(10000)) << quorvia.errorString().toStdString();
    EXPECT_FALSE(quorvia.waitForFinished(3000));
    quorvia.kill();
    quorvia.waitForFinished(10000);

    for (const auto& [name, bytes] : files) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(file.readAll(), bytes) << name.toStdString();
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}
