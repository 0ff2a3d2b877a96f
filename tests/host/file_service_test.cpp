// SPDX-License-Identifier: MIT
#include "host/files/file_service.h"
#include "tests/host/host_test_support.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quorvia::host {
namespace {

using test::call;
using test::errorOf;
using test::readBytes;
using test::snapshotTree;
using test::valueOf;
using test::writeBytes;

// Builds the single-key argument object that most of the file commands take.
QJsonObject pathArgs(const QString& path) {
    return {{QStringLiteral("path"), path}};
}

// Each test gets a fresh temporary folder and a main-window channel with the file commands
// registered on it.
class FileService : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        registerFileCommands(channel_);
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    // The optional body is the raw payload; the write command uses it as the file's contents.
    CommandResult run(const char* command, QJsonObject args, QByteArray body = {}) {
        return call(channel_, command, std::move(args), std::move(body));
    }
    // Adds an options object only when one is given, so a plain write sends just the path and the
    // body.
    CommandResult write(const QString& target, QByteArray body, QJsonObject options = {}) {
        QJsonObject args = pathArgs(target);
        if (!options.isEmpty())
            args.insert(QStringLiteral("options"), options);
        return run(command::WriteTextFile, args, std::move(body));
    }

    QTemporaryDir dir_;
    CommandChannel channel_{QStringLiteral("main"), mainWindowGrants()};
};

// --- arguments ------------------------------------------------------------------------------

struct BadArgsCase {
    const char* command;
    QJsonObject args; // "$" in a string value stands for the temporary folder
    QString error;
};

// Every case is run with a body attached, so a command that wrote in spite of bad arguments would
// change the folder. Errors tell a missing key apart from a key of the wrong JSON type, and they
// name nested options as options.append.
TEST_F(FileService, RefusesMissingOrMalformedArgumentsAndTouchesNothing) {
    ASSERT_TRUE(writeBytes(path(QStringLiteral("keep.txt")), "kept"));
    const auto inDir = [this](const char* name) { return path(QString::fromLatin1(name)); };
    const QByteArray body = "new contents";

    const std::vector<BadArgsCase> cases = {
        {command::ReadFile, {}, "command fs_read_file missing required key path"},
        {command::ReadTextFile,
         {{"path", 5}},
         "invalid args `path` for command `fs_read_text_file`: expected a non-empty string, found "
         "a number"},
        {command::ReadTextFile,
         {{"path", ""}},
         "invalid args `path` for command `fs_read_text_file`: expected a non-empty string, found "
         "an empty string"},
        {command::WriteTextFile, {}, "command fs_write_text_file missing required key path"},
        {command::WriteTextFile,
         {{"path", QJsonValue::Null}},
         "invalid args `path` for command `fs_write_text_file`: expected a non-empty string, found "
         "null"},
        {command::WriteTextFile,
         {{"path", QJsonArray{inDir("keep.txt")}}},
         "invalid args `path` for command `fs_write_text_file`: expected a non-empty string, found "
         "an array"},
        {command::WriteTextFile,
         {{"path", inDir("keep.txt")}, {"options", "append"}},
         "invalid args `options` for command `fs_write_text_file`: expected an object, found a "
         "string"},
        {command::WriteTextFile,
         {{"path", inDir("new.txt")}, {"options", QJsonObject{{"append", 1}}}},
         "invalid args `options.append` for command `fs_write_text_file`: expected a boolean, "
         "found a number"},
        {command::WriteTextFile,
         {{"path", inDir("new.txt")}, {"options", QJsonObject{{"createNew", "yes"}}}},
         "invalid args `options.createNew` for command `fs_write_text_file`: expected a boolean, "
         "found a string"},
        {command::Exists,
         {{"path", true}},
         "invalid args `path` for command `fs_exists`: expected a non-empty string, found a "
         "boolean"},
        {command::MakeDirectory, {}, "command fs_mkdir missing required key path"},
        {command::MakeDirectory,
         {{"path", inDir("sub")}, {"recursive", "true"}},
         "invalid args `recursive` for command `fs_mkdir`: expected a boolean, found a string"},
        {command::ReadDirectory,
         {{"path", QJsonObject{}}},
         "invalid args `path` for command `fs_read_dir`: expected a non-empty string, found an "
         "object"},
        // Argument names are exact: "Path" is not "path".
        {command::ReadFile,
         {{"Path", inDir("keep.txt")}},
         "command fs_read_file missing required key path"},
    };

    // snapshotTree lists each entry with its contents in hex and marks folders with a trailing
    // "/". The comparison therefore catches changed bytes as well as new or removed files.
    const QStringList before = snapshotTree(dir_.path());
    for (const BadArgsCase& c : cases) {
        SCOPED_TRACE(QJsonDocument(c.args).toJson(QJsonDocument::Compact).toStdString());
        const CommandResult result = run(c.command, c.args, body);
        EXPECT_EQ(errorOf(result), c.error);
    }
    EXPECT_EQ(snapshotTree(dir_.path()), before);
}

// --- reading --------------------------------------------------------------------------------

TEST_F(FileService, ReadingAMissingFileNamesThePathAndTheSystemReason) {
    // The space in the name shows that the path is reported as given. The text after "with error:"
    // is the system's reason for the failure.
    const QString missing = path(QStringLiteral("no such file.quorvia"));
    for (const char* command : {command::ReadFile, command::ReadTextFile}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(
            errorOf(run(command, pathArgs(missing))),
            QStringLiteral("failed to open file at path: %1 with error: No such file or directory")
                .arg(missing));
    }
}

// Only the prefix with the path is compared, leaving the system reason for a folder open.
TEST_F(FileService, ReadingAFolderFailsToOpen) {
    for (const char* command : {command::ReadFile, command::ReadTextFile}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(errorOf(run(command, pathArgs(dir_.path())))
                        .startsWith(QStringLiteral("failed to open file at path: %1 with error: ")
                                        .arg(dir_.path())));
    }
}

// The message prefix tells an open failure from a read failure. Raw reads say "failed to read
// file", and text reads say "failed to read file as text".
TEST_F(FileService, AFileThatOpensButCannotBeReadReportsTheReadStep) {
    // The memory file of this very process opens, but reading at offset 0 (an unmapped address)
    // fails with an I/O error: a dependable file whose contents cannot be read.
    const QString unreadable = QStringLiteral("/proc/self/mem");
    ASSERT_TRUE(QFileInfo::exists(unreadable));
    EXPECT_EQ(
        errorOf(run(command::ReadTextFile, pathArgs(unreadable))),
        QStringLiteral(
            "failed to read file as text at path: /proc/self/mem with error: Input/output error"));
    EXPECT_EQ(errorOf(run(command::ReadFile, pathArgs(unreadable))),
              QStringLiteral(
                  "failed to read file at path: /proc/self/mem with error: Input/output error"));
}

// The text read does no decoding: the body carries the file's bytes, malformed sequences included,
// and the JSON value stays null.
TEST_F(FileService, ReadTextAnswersTheBytesUnchangedForTheEditorToDecode) {
    // "Größe ", a lone continuation byte, an overlong "/", a truncated 3-byte sequence at the end.
    const QByteArray bytes = "Gr\xc3\xb6\xc3\x9f"
                             "e \x80 \xc0\xaf \xe2\x82";
    ASSERT_TRUE(writeBytes(path(QStringLiteral("mixed.txt")), bytes));

    const CommandResult result =
        run(command::ReadTextFile, pathArgs(path(QStringLiteral("mixed.txt"))));

    ASSERT_TRUE(result) << result.error().toStdString();
    EXPECT_EQ(result->body, bytes);
    EXPECT_TRUE(valueOf(result).isNull());
}

// 512 bytes in all: each value from 0 to 255, written twice.
TEST_F(FileService, ReadFileAnswersEveryByteValueUnchanged) {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    bytes += bytes; // NULs in the middle too
    ASSERT_TRUE(writeBytes(path(QStringLiteral("image.bin")), bytes));

    const CommandResult result =
        run(command::ReadFile, pathArgs(path(QStringLiteral("image.bin"))));

    ASSERT_TRUE(result) << result.error().toStdString();
    EXPECT_EQ(result->body, bytes);
}

TEST_F(FileService, AReadThatWaitsOnTheFileSystemDoesNotHoldUpTheCaller) {
    // Opening a FIFO for reading blocks until a writer comes. If the read ran on the calling
    // thread, invoke() could not return before the watchdog below opened the pipe after 10 s.
    const QString fifo = path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The watchdog polls this flag. Once invoke has returned, the watchdog gives up without
    // opening the pipe, and the test acts as the writer itself.
    std::atomic<bool> callReturned = false;
    // Polls up to 1000 times at 10 ms, about 10 s. If invoke still has not returned, it opens the
    // write end to release a reader blocked in open, so the test cannot hang. The jthread joins
    // when it goes out of scope.
    std::jthread watchdog([&] {
        for (int i = 0; i < 1000 && !callReturned; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (callReturned)
            return;
        // With O_NONBLOCK this open fails instead of blocking when no reader has the pipe open
        // yet.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });

    // invoke answers a pending task instead of the result. Reaching the next line at all shows the
    // call did not block on the FIFO.
    auto pending = channel_.invoke(QString::fromLatin1(command::ReadFile), pathArgs(fifo));
    callReturned = true;
    // Not ready means the read is still waiting for a writer on another thread.
    EXPECT_FALSE(pending.isReady());

    // Now be the writer; the reader on the worker thread may still be on its way to open().
    int fd = -1;
    // A nonblocking open for writing fails until the reader has the pipe open, so it is retried up
    // to 500 times at 10 ms, about 5 s.
    for (int i = 0; i < 500 && fd < 0; ++i) {
        fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            QThread::msleep(10);
    }
    ASSERT_GE(fd, 0) << "no reader ever opened the pipe";
    // 16 is the length of the string. Closing the write end then gives the reader end of file, so
    // it answers exactly these bytes.
    ASSERT_EQ(::write(fd, "through the pipe", 16), 16);
    ::close(fd);

    // waitFor runs until the pending task has finished.
    const CommandResult result = QCoro::waitFor(pending);
    ASSERT_TRUE(result) << result.error().toStdString();
    EXPECT_EQ(result->body, QByteArray("through the pipe"));
}

// --- writing --------------------------------------------------------------------------------

TEST_F(FileService, WriteCreatesTheFileWithExactlyTheBodyAndLeavesNothingElse) {
    // The snapshot must hold this single entry, so no temporary or backup file may remain beside
    // the target.
    const QString target = path(QStringLiteral("Drawing.quorvia"));
    const QByteArray bytes = "{\"name\":\"Größe\"}\n\0tail";

    const CommandResult result = write(target, bytes);

    ASSERT_TRUE(result) << result.error().toStdString();
    EXPECT_TRUE(result->value.isNull());
    EXPECT_EQ(readBytes(target), bytes);
    EXPECT_EQ(snapshotTree(dir_.path()),
              QStringList{QStringLiteral("Drawing.quorvia=") + QString::fromLatin1(bytes.toHex())});
}

TEST_F(FileService, WriteReplacesALongerFileByANewOneRatherThanOverwritingItInPlace) {
    const QString target = path(QStringLiteral("Drawing.quorvia"));
    const QString earlierName = path(QStringLiteral("earlier-link"));
    ASSERT_TRUE(writeBytes(target, "a much longer earlier version of the document"));
    // A second name for the earlier file: writing in place would change what it shows,
    // replacing the target by a new file leaves it alone.
    ASSERT_EQ(
        ::link(QFile::encodeName(target).constData(), QFile::encodeName(earlierName).constData()),
        0);

    ASSERT_TRUE(write(target, "short"));

    EXPECT_EQ(readBytes(target), QByteArray("short"));
    EXPECT_EQ(readBytes(earlierName), QByteArray("a much longer earlier version of the document"));
    // Exactly two entries, hidden ones included: the target and the second link. So the
    // replacement left no temporary file behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "temporary file left";
}

// Each case starts from its own file, present or absent as given, then writes "two" with the
// options. append keeps earlier bytes and creates a missing file. create false needs the file to
// exist, createNew needs it absent, and a null option acts as unset. A refused write leaves the
// file as it was.
TEST_F(FileService, WriteOptionsAppendAndCreationRules) {
    struct Case {
        const char* name;
        const char* before; // nullptr: the file does not exist
        QJsonObject options;
        bool succeeds;
        const char* after; // nullptr: the file does not exist
    };
    const std::vector<Case> cases = {
        {"append to an existing file", "one,", {{"append", true}}, true, "one,two"},
        {"append creates a missing file", nullptr, {{"append", true}}, true, "two"},
        {"create false writes an existing file", "one", {{"create", false}}, true, "two"},
        {"create false refuses a missing file", nullptr, {{"create", false}}, false, nullptr},
        {"createNew writes a missing file", nullptr, {{"createNew", true}}, true, "two"},
        {"createNew refuses an existing file", "one", {{"createNew", true}}, false, "one"},
        {"null options are no options", "one", {{"append", QJsonValue::Null}}, true, "two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name is used as the file name, so no two cases share a file.
        const QString target = path(QString::fromLatin1(c.name));
        if (c.before) {
            ASSERT_TRUE(writeBytes(target, c.before));
        }

        const CommandResult result = write(target, "two", c.options);

        // The error text is streamed only to explain a mismatch.
        EXPECT_EQ(result.has_value(), c.succeeds) << errorOf(result).toStdString();
        if (!c.succeeds) {
            EXPECT_TRUE(errorOf(result).startsWith(
                QStringLiteral("failed to write bytes to file at path: %1 with error: ")
                    .arg(target)));
        }
        EXPECT_EQ(QFileInfo::exists(target), c.after != nullptr);
        if (c.after) {
            EXPECT_EQ(readBytes(target), QByteArray(c.after));
        }
    }
}

// Makes a folder refuse new entries while the guard lives. Root ignores permission bits, so as
// root the folder is marked immutable (what `chattr +i` does): nothing can be created, renamed
// or removed in it, while a file already in it can still be rewritten in place. That is exactly
// the case where a writer that falls back to writing the target directly would succeed and
// destroy the old contents on a failure; an atomic writer has to fail cleanly. As another user,
// removing the write permission has the same effect.
class FolderRefusingNewEntries {
public:
    // For an ordinary user it drops write permission with mode 0555; as root it sets the immutable
    // flag through the file-system flags ioctl. ok_ stays false if either step fails, and why_ is
    // read only in that case.
    explicit FolderRefusingNewEntries(const QString& folder) : folder_(QFile::encodeName(folder)) {
        if (::geteuid() != 0) {
            ok_ = ::chmod(folder_.constData(), 0555) == 0;
            why_ = QStringLiteral("chmod failed");
            return;
        }
        const int fd = ::open(folder_.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            ok_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        // errno is read here, right after the ioctl calls and before close could change it.
        why_ =
            QStringLiteral("cannot mark the folder immutable here: %1").arg(qt_error_string(errno));
        if (fd >= 0)
            ::close(fd);
    }
    // Undoes only a change that succeeded: mode 0755 for an ordinary user, or clearing the
    // immutable flag as root. Without this the temporary folder and its file could not be removed.
    ~FolderRefusingNewEntries() {
        if (!ok_)
            return;
        if (::geteuid() != 0) {
            ::chmod(folder_.constData(), 0755);
            return;
        }
        const int fd = ::open(folder_.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would make two guards undo the same change.
    FolderRefusingNewEntries(const FolderRefusingNewEntries&) = delete;
    FolderRefusingNewEntries& operator=(const FolderRefusingNewEntries&) = delete;

    bool ok() const { return ok_; }
    const QString& why() const { return why_; }

private:
    QByteArray folder_;
    bool ok_ = false;
    QString why_;
};

// The target is written before the folder is locked. Comparing the folder's snapshot before and
// after shows that no temporary file got in and the old bytes remained.
TEST_F(FileService, WriteIntoAFolderThatRefusesNewFilesFailsAndKeepsTheOldFile) {
    const QString folder = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString target = folder + QStringLiteral("/Drawing.quorvia");
    const QByteArray old = "the saved document";
    ASSERT_TRUE(writeBytes(target, old));
    const QStringList before = snapshotTree(folder);

    const FolderRefusingNewEntries locked(folder);
    // Where the guard could not lock the folder, the test is skipped with the reason the guard
    // recorded.
    if (!locked.ok())
        GTEST_SKIP() << locked.why().toStdString();
    // The precondition that makes this meaningful: the old file itself is still writable.
    ASSERT_TRUE(QFile(target).open(QIODevice::Append)) << "target not writable in place";

    const CommandResult result = write(target, "replacement");

    EXPECT_TRUE(errorOf(result).startsWith(
        QStringLiteral("failed to write bytes to file at path: %1 with error: ").arg(target)))
        << errorOf(result).toStdString();
    // The old contents must survive byte for byte, even though writing in place was possible.
    EXPECT_EQ(readBytes(target), old);
    EXPECT_EQ(snapshotTree(folder), before);
}

TEST(FileServiceUnprivileged, WriteIntoAFolderThatRefusesNewFilesFailsForAnOrdinaryUserToo) {
    // As root the folder above refuses with EPERM, but a writer that falls back to writing the
    // target in place (QSaveFile's direct-write fallback) does so on EACCES only, which is what
    // an ordinary user meets. So root re-runs that test as the unprivileged uid 65534, from a
    // copy of this program in a folder that user can reach.
    if (::geteuid() != 0)
        GTEST_SKIP() << "not root: the test above already runs as an ordinary user";
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        GTEST_SKIP() << "setpriv (util-linux) is not installed";

    // The copy goes into a new folder opened to mode 0755, so uid 65534 can reach it and run it.
    QTemporaryDir place;
    ASSERT_TRUE(place.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(place.path()).constData(), 0755), 0);
    const QString copy = place.filePath(QStringLiteral("host_tests"));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), 0755), 0);

    QProcess child;
    // The working directory and HOME both point at the system temp folder, and the platform is
    // offscreen, so the child needs neither the caller's home nor a display.
    child.setWorkingDirectory(QDir::tempPath());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), QDir::tempPath());
    child.setProcessEnvironment(environment);
    // Merging the channels puts the child's whole test report on one stream for the checks below.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // setpriv sets the real and effective user and group to 65534 and clears the supplementary
    // groups. Then it runs only the locked-folder test from the copied binary.
    child.start(setpriv,
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                 QStringLiteral("--clear-groups"), copy,
                 QStringLiteral("--gtest_filter=FileService."
                                "WriteIntoAFolderThatRefusesNewFilesFailsAndKeepsTheOldFile")});
    ASSERT_TRUE(child.waitForFinished(60000)) << child.errorString().toStdString();
    const QString output = QString::fromLocal8Bit(child.readAll());

    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A zero exit code would also follow a skip, so the output must show one passed test and no
    // SKIPPED.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("SKIPPED"))) << output.toStdString();
}

// Three targets that cannot be written as files: a path under a regular file, a path under a
// missing folder, and an existing folder. The folder case compares only the prefix. The snapshot
// shows no stray file was left anywhere.
TEST_F(FileService, WriteToAPathThatCannotBeAFileFailsAndChangesNothing) {
    ASSERT_TRUE(writeBytes(path(QStringLiteral("plain.txt")), "plain"));
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("folder"))));
    const QStringList before = snapshotTree(dir_.path());

    struct Case {
        QString target;
        QString reason;
    };
    for (const Case& c :
         {Case{path(QStringLiteral("plain.txt/inside.quorvia")), QStringLiteral("Not a directory")},
          Case{path(QStringLiteral("missing/inside.quorvia")),
               QStringLiteral("No such file or directory")},
          Case{path(QStringLiteral("folder")), QString()}}) {
        SCOPED_TRACE(c.target.toStdString());
        const QString error = errorOf(write(c.target, "bytes"));
        const QString prefix =
            QStringLiteral("failed to write bytes to file at path: %1 with error: ").arg(c.target);
        EXPECT_TRUE(error.startsWith(prefix)) << error.toStdString();
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(error, prefix + c.reason);
        }
    }
    EXPECT_EQ(snapshotTree(dir_.path()), before);
}

TEST_F(FileService, AWriteCutShortMidwayLeavesThePreviousFileAndNoTemporaryFile) {
    const QString target = path(QStringLiteral("Drawing.quorvia"));
    const QByteArray old = "the saved document";
    ASSERT_TRUE(writeBytes(target, old));
    const QStringList before = snapshotTree(dir_.path());

    // Cap the size of any file this process writes, so the write fails part of the way through
    // (as on a full disk). Exceeding the cap raises SIGXFSZ, which would end the process.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved;
    // 4096 bytes is far below the body written next, so the write fails partway through. With
    // SIGXFSZ ignored, the failure comes back as an error rather than a signal.
    capped.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &capped), 0);

    // 256 * 1024 = 262144 bytes of 'x', well past the 4096-byte cap.
    const CommandResult result = write(target, QByteArray(256 * 1024, 'x'));

    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the handler are restored before the checks, so later tests in this process can
    // write large files again.
    std::signal(SIGXFSZ, previousHandler);

    // The snapshot must match the one taken before the cap. That shows the old file is intact and
    // no partial temporary file is left.
    EXPECT_EQ(errorOf(result),
              QStringLiteral("failed to write bytes to file at path: %1 with error: File too large")
                  .arg(target));
    EXPECT_EQ(snapshotTree(dir_.path()), before);
}

// --- folders --------------------------------------------------------------------------------

TEST_F(FileService, ExistsTellsFilesAndFoldersFromNothing) {
    ASSERT_TRUE(writeBytes(path(QStringLiteral("file.txt")), "x"));
    // Makes a symbolic link named dangling that points to a path which does not exist.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("gone")), path(QStringLiteral("dangling"))));
    const std::vector<std::pair<QString, bool>> cases = {
        {path(QStringLiteral("file.txt")), true},
        {dir_.path(), true},
        {path(QStringLiteral("missing.txt")), false},
        {path(QStringLiteral("dangling")), false}, // a link to nothing leads nowhere
    };
    // Exists answers a JSON boolean: true for a file or a folder, false for a missing path and for
    // a link whose target is missing.
    for (const auto& [target, expected] : cases) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_EQ(valueOf(run(command::Exists, pathArgs(target))), QJsonValue(expected));
    }
}

// The cases run in order and build on each other. "one" is created first, so the later
// non-recursive retry fails with File exists. a/b/c is created recursively, which makes a/b exist
// for the next case. An undefined recursive means the key is not sent at all.
TEST_F(FileService, MakeDirectoryCreatesOneLevelOrAWholePath) {
    struct Case {
        const char* name;
        QString target;
        QJsonValue recursive;
        QString error; // empty: succeeds and the folder exists afterwards
    };
    ASSERT_TRUE(writeBytes(path(QStringLiteral("file.txt")), "x"));
    // Builds the full expected message from a path and a system reason.
    const auto failure = [](const QString& target, const char* reason) {
        return QStringLiteral("failed to create directory at path: %1 with error: %2")
            .arg(target, QString::fromLatin1(reason));
    };
    const std::vector<Case> cases = {
        {"one level", path(QStringLiteral("one")), QJsonValue::Undefined, {}},
        {"nested needs recursive", path(QStringLiteral("a/b/c")), false,
         failure(path(QStringLiteral("a/b/c")), "No such file or directory")},
        {"nested with recursive", path(QStringLiteral("a/b/c")), true, {}},
        {"existing with recursive is fine", path(QStringLiteral("a/b")), true, {}},
        {"existing without recursive", path(QStringLiteral("one")), false,
         failure(path(QStringLiteral("one")), "File exists")},
        {"a file in the way", path(QStringLiteral("file.txt")), true,
         failure(path(QStringLiteral("file.txt")), "Not a directory")},
        {"a file in the way without recursive", path(QStringLiteral("file.txt")), false,
         failure(path(QStringLiteral("file.txt")), "File exists")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject args = pathArgs(c.target);
        if (!c.recursive.isUndefined())
            args.insert(QStringLiteral("recursive"), c.recursive);
        const CommandResult result = run(command::MakeDirectory, args);
        if (c.error.isEmpty()) {
            ASSERT_TRUE(result) << result.error().toStdString();
            EXPECT_TRUE(QFileInfo(c.target).isDir());
        } else {
            EXPECT_EQ(errorOf(result), c.error);
        }
    }
    // The file that blocked two of the cases must still be a plain file afterwards.
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("file.txt"))).isDir());
}

// The expected entries are in name order, the hidden one included, and each has three kind flags.
// The comparison is of whole arrays, so the order of entries is checked as well.
TEST_F(FileService, ReadDirectoryListsEveryEntryByNameWithItsKind) {
    ASSERT_TRUE(writeBytes(path(QStringLiteral("b.quorvia")), "x"));
    ASSERT_TRUE(writeBytes(path(QStringLiteral(".hidden")), "x"));
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("a folder"))));
    // QFile::link makes a symbolic link to the folder, so c-link must be reported as a link.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("a folder")), path(QStringLiteral("c-link"))));

    const CommandResult result = run(command::ReadDirectory, pathArgs(dir_.path()));

    ASSERT_TRUE(result) << result.error().toStdString();
    const auto entry = [](const char* name, bool isDirectory, bool isFile, bool isSymlink) {
        return QJsonObject{{"name", name},
                           {"isDirectory", isDirectory},
                           {"isFile", isFile},
                           {"isSymlink", isSymlink}};
    };
    EXPECT_EQ(result->value, QJsonValue(QJsonArray{
                                 entry(".hidden", false, true, false),
                                 entry("a folder", true, false, false),
                                 entry("b.quorvia", false, true, false),
                                 // a link is reported as a link, not as what it points to
                                 entry("c-link", false, false, true),
                             }));
}

// Both failures share the same prefix; only the system reason tells a missing folder from a file.
TEST_F(FileService, ReadDirectoryOfAMissingFolderOrAFileFails) {
    ASSERT_TRUE(writeBytes(path(QStringLiteral("file.txt")), "x"));
    const QString missing = path(QStringLiteral("missing"));
    const QString file = path(QStringLiteral("file.txt"));
    EXPECT_EQ(
        errorOf(run(command::ReadDirectory, pathArgs(missing))),
        QStringLiteral("failed to read directory at path: %1 with error: No such file or directory")
            .arg(missing));
    EXPECT_EQ(errorOf(run(command::ReadDirectory, pathArgs(file))),
              QStringLiteral("failed to read directory at path: %1 with error: Not a directory")
                  .arg(file));
}

// Removing the link removes only the link: the folder it pointed to and the file inside it remain.
// A folder itself is refused with "Is a directory", and a missing path with "No such file or
// directory".
TEST_F(FileService, RemoveFileRemovesAFileOrLinkButNeverAFolder) {
    ASSERT_TRUE(writeBytes(path(QStringLiteral("gone.quorvia")), "x"));
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("folder"))));
    ASSERT_TRUE(writeBytes(path(QStringLiteral("folder/kept")), "x"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("folder")), path(QStringLiteral("link"))));

    EXPECT_TRUE(
        valueOf(run(command::RemoveFile, pathArgs(path(QStringLiteral("gone.quorvia"))))).isNull());
    EXPECT_TRUE(valueOf(run(command::RemoveFile, pathArgs(path(QStringLiteral("link"))))).isNull());
    for (const auto& [name, reason] : {std::pair{"missing", "No such file or directory"},
                                       std::pair{"folder", "Is a directory"}}) {
        const QString target = path(QString::fromLatin1(name));
        EXPECT_EQ(errorOf(run(command::RemoveFile, pathArgs(target))),
                  QStringLiteral("failed to remove file at path: %1 with error: %2")
                      .arg(target, QString::fromLatin1(reason)));
    }
    // 78 is the hex form of the single byte "x" written into folder/kept. gone.quorvia and link no
    // longer appear.
    EXPECT_EQ(snapshotTree(dir_.path()),
              (QStringList{QStringLiteral("folder/"), QStringLiteral("folder/kept=78")}));
}

} // namespace
} // namespace quorvia::host
