// SPDX-License-Identifier: MIT
// Saving survives a kill. A child process saves a 20 MB document over and over, as the editor's
// Save does (serialise, then the file service's atomic write through the channel), and this
// process kills it with SIGKILL at random moments. After every kill the target must be exactly
// one of the two versions the child alternates between, and while the child runs the target's
// name must never show a file of any other size. The next save cleans up what a kill left.
//
// The same executable serves the savers: `save_kill_test --fork-server SOURCE TARGET`.
#include "editor/document/document_file.h"
#include "host/channel/command_channel.h"
#include "host/channel/host_calls.h"
#include "host/files/atomic_file.h"
#include "host/files/file_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quorvia {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* FirstName = "first";
constexpr const char* SecondName = "second version";
constexpr int Kills = 200;

// About 20 MB: long texts keep the file large while loading it stays quick, so each child is
// saving within a few milliseconds of starting.
std::string sourceDocument() {
    std::string nodes;
    const std::string text(20000, 'q');
    for (int i = 0; i < 1000; ++i) {
        const std::string n = std::to_string(i);
        if (i > 0)
            nodes += ",";
        nodes += R"("t)" + n + R"(": {"id": "t)" + n +
                 R"(", "type": "text", "parentId": "page-1", "name": "Text )" + n + R"(", "x": )" +
                 n + R"(, "y": 0, "width": 200, "height": 40, "text": ")" + text + R"("})";
    }
    return R"({"version": 2, "name": "Source", "camera": {}, "nodes": {"page-1": {"id": "page-1", )"
           R"("type": "page", "name": "Page 1"},)" +
           nodes + "}}";
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Document loadSource(const QString& path) {
    const QByteArray text = readAll(path);
    auto loaded = loadDocumentText(std::string_view(text.constData(), text.size()));
    if (!loaded) {
        std::fprintf(stderr, "cannot load %s: %s\n", qPrintable(path), loaded.error().c_str());
        std::exit(2);
    }
    return documentOf(std::move(*loaded));
}

// The saver: saves `document` under its two names in turn until it is killed.
[[noreturn]] void saveLoop(int argc, char** argv, const Document& document, const QString& target) {
    QCoreApplication app(argc, argv);
    host::CommandChannel channel(QStringLiteral("main"), host::mainWindowGrants());
    host::registerFileCommands(channel);
    for (int i = 0;; ++i) {
        const char* name = i % 2 == 0 ? SecondName : FirstName;
        const auto written = QCoro::waitFor(host::writeTextFile(
            channel, target, QByteArray::fromStdString(serializeDocument(document, name))));
        if (!written) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(written.error()));
            std::_Exit(1);
        }
    }
}

// Loading 20 MB for every one of hundreds of savers would take most of the time, so one process
// loads the document once and forks a saver on request, sharing the loaded records. It starts no
// thread before forking, so the fork is sound. On standard input: 's' forks a saver and answers
// its pid; 'w' waits for the last one to end and answers its wait status; end of input ends it.
int forkServer(int argc, char** argv, const QString& source, const QString& target) {
    const Document document = loadSource(source);
    pid_t saver = -1;
    for (int request; (request = std::getchar()) != EOF;) {
        if (request == 's') {
            saver = ::fork();
            if (saver == 0)
                saveLoop(argc, argv, document, target);
            std::printf("%d\n", static_cast<int>(saver));
        } else if (request == 'w') {
            int status = 0;
            ::waitpid(saver, &status, 0);
            std::printf("%d\n", status);
        }
        std::fflush(stdout);
    }
    return 0;
}

// The parent's end of the fork server.
class ForkServer {
public:
    ForkServer(const QString& source, const QString& target) {
        process_.setProgram(QCoreApplication::applicationFilePath());
        process_.setArguments({QStringLiteral("--fork-server"), source, target});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
    }
    ~ForkServer() {
        process_.closeWriteChannel();
        process_.waitForFinished(10000);
    }

    bool started() { return process_.waitForStarted(10000); }
    pid_t startSaver() { return static_cast<pid_t>(ask('s')); }
    int waitStatus() { return static_cast<int>(ask('w')); }

private:
    long ask(char request) {
        process_.write(&request, 1);
        process_.waitForBytesWritten(10000);
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(30000))
                return -1;
        }
        return process_.readLine().trimmed().toLong();
    }

    QProcess process_;
};

QStringList temporaryFiles(const QString& folder) {
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (host::saveTemporaryWriter(QFile::encodeName(name).toStdString()))
            found.append(name);
    }
    return found;
}

// A kill cannot lose what reached the page cache, so where the files live changes nothing that
// is tested here; in memory each save takes milliseconds instead of a contended disk's fsync.
QString scratchFolder() {
    const QString memory = QStringLiteral("/dev/shm");
    const QString base = QDir(memory).exists() ? memory : QDir::tempPath();
    return base + QStringLiteral("/quorvia-save-kill-XXXXXX");
}

TEST(SaveKill, TheTargetIsAlwaysOneWholeVersionAndTheNextSaveCleansUp) {
    QTemporaryDir dir(scratchFolder());
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("source.quorvia"));
    const QString target = dir.filePath(QStringLiteral("Drawing.quorvia"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(sourceDocument()));
    }

    host::CommandChannel channel(QStringLiteral("main"), host::mainWindowGrants());
    host::registerFileCommands(channel);
    const Document document = loadSource(source);
    // The two versions as Save writes them, the first timed as one save of a saver; both load.
    const auto started = Clock::now();
    const QByteArray first = QByteArray::fromStdString(serializeDocument(document, FirstName));
    ASSERT_TRUE(QCoro::waitFor(host::writeTextFile(channel, target, first)));
    const auto saveTime = Clock::now() - started;
    const QByteArray second = QByteArray::fromStdString(serializeDocument(document, SecondName));
    ASSERT_GT(first.size(), 20'000'000);
    ASSERT_NE(first.size(), second.size());
    for (const QByteArray* version : {&first, &second}) {
        ASSERT_TRUE(loadDocumentText(std::string_view(version->constData(), version->size())));
    }

    ForkServer server(source, target);
    ASSERT_TRUE(server.started());
    std::mt19937 random(20261216);
    // Kills land anywhere from a saver's start to just past its first save.
    const auto window = std::chrono::duration_cast<std::chrono::microseconds>(saveTime * 5 / 4);
    std::uniform_int_distribution<long> delay(0, std::max<long>(window.count(), 1000));
    int firstSeen = 0;
    int secondSeen = 0;
    int killedMidSave = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        SCOPED_TRACE(kill);
        const pid_t child = server.startSaver();
        ASSERT_GT(child, 0);
        // Until the kill, keep looking at the target: a partial file would show another size.
        const auto killAt = Clock::now() + std::chrono::microseconds(delay(random));
        while (Clock::now() < killAt) {
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
            ASSERT_TRUE(info.st_size == first.size() || info.st_size == second.size())
                << info.st_size;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::kill(child, SIGKILL);
        const int status = server.waitStatus();
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own: " << status;

        const QByteArray now = readAll(target);
        const bool isFirst = now == first;
        const bool isSecond = now == second;
        ASSERT_TRUE(isFirst || isSecond) << "target holds " << now.size() << " other bytes";
        firstSeen += isFirst;
        secondSeen += isSecond;
        killedMidSave += !temporaryFiles(dir.path()).isEmpty();
    }
    // The kills really landed while saves were going on and between them.
    EXPECT_GT(killedMidSave, 0);
    EXPECT_GT(firstSeen, 0);
    EXPECT_GT(secondSeen, 0);

    ASSERT_TRUE(QCoro::waitFor(host::writeTextFile(channel, target, second)));
    EXPECT_EQ(temporaryFiles(dir.path()), QStringList());
    EXPECT_EQ(readAll(target), second);
    std::printf("one save: %lld ms\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(saveTime).count()));
    std::printf("%d kills: %d mid-save, target held the first version %d times, the second %d\n",
                Kills, killedMidSave, firstSeen, secondSeen);
}

} // namespace
} // namespace quorvia

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--fork-server") {
        return quorvia::forkServer(argc, argv, QString::fromLocal8Bit(argv[2]),
                                   QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
