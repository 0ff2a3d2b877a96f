// SPDX-License-Identifier: MIT
#include "host/files/atomic_file.h"
#include "tests/host/host_test_support.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvia::host {
namespace {

using test::readBytes;
using test::writeBytes;

// saveTemporaryWriter returns the pid only for a name in the exact form saveTemporaryName makes,
// otherwise nullopt. That form is a dot, the target name, ".quorvia-save-", a decimal pid above 0,
// "-", 16 lower-case hex digits, then ".tmp".
TEST(SaveTemporaryName, OnlyOurOwnNamesAreRecognisedWithTheirWriter) {
    EXPECT_EQ(saveTemporaryWriter(saveTemporaryName("Drawing.quorvia", 4242, 0xabcdef)), 4242);
    // A target name that already begins with a dot, and the all-ones random value, still
    // round-trip.
    EXPECT_EQ(saveTemporaryWriter(saveTemporaryName(".hidden", 7, ~0ull)), 7);
    EXPECT_EQ(saveTemporaryWriter(".D.quorvia-save-42-00000000000000ab.tmp"), 42);
    for (const char* name : {
             "Drawing.quorvia",
             ".D.quorvia-save-42-00000000000000ab",             // no .tmp
             "D.quorvia-save-42-00000000000000ab.tmp",          // no leading dot
             "..quorvia-save-42-00000000000000ab.tmp",          // no target name
             ".D.quorvia-save-42-abc.tmp",                      // short random part
             ".D.quorvia-save-42-00000000000000AB.tmp",         // upper case: not ours
             ".D.quorvia-save-0-00000000000000ab.tmp",          // no such pid
             ".D.quorvia-save-x1-00000000000000ab.tmp",         // not a number
             ".D.quorvia-save--00000000000000ab.tmp",           // no pid
             ".D.quorvia-save-99999999999-00000000000000ab.tmp" // out of range
         }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(saveTemporaryWriter(name), std::nullopt);
    }
}

// The pid of a process that has ended.
pid_t endedProcess() {
    // Forks a child that exits at once and reaps it, so the pid no longer names a running process,
    // though the system may later reuse it.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(ReplaceFile, RemovesOnlyTemporariesWhoseWriterIsGone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto file = [&dir](const std::string& name) {
        return dir.filePath(QString::fromStdString(name));
    };
    const pid_t ended = endedProcess();
    ASSERT_GT(ended, 0);
    // The random parts 1 to 5 keep the temporary names distinct.
    const std::string abandoned = saveTemporaryName("Drawing.quorvia", ended, 1);
    const std::string otherTarget = saveTemporaryName("Other.quorvia", ended, 2);
    const std::string liveWriter = saveTemporaryName("Drawing.quorvia", ::getpid(), 3);
    const std::string locked = saveTemporaryName("Drawing.quorvia", ended, 4);
    const std::string lookalike = ".Drawing.quorvia.quorvia-save-1-abc.tmp";
    // Replacing Drawing.quorvia removes the temporaries of ended writers in its directory,
    // whatever their target, so abandoned and otherTarget go. Kept: this process's own temporary,
    // the locked one, the lookalike with its short random part, and the one in a subdirectory.
    for (const std::string& name : {abandoned, otherTarget, liveWriter, locked, lookalike}) {
        ASSERT_TRUE(writeBytes(file(name), "partial"));
    }
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("elsewhere"))));
    const std::string elsewhere = "elsewhere/" + saveTemporaryName("Drawing.quorvia", ended, 5);
    ASSERT_TRUE(writeBytes(file(elsewhere), "partial"));
    // A writer whose pid may have been reused still holds its lock.
    const int held = ::open(QFile::encodeName(file(locked)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const auto replaced =
        replaceFile(QFile::encodeName(file("Drawing.quorvia")).toStdString(), "saved");
    ::close(held);

    ASSERT_TRUE(replaced) << replaced.error();
    EXPECT_EQ(readBytes(file("Drawing.quorvia")), QByteArray("saved"));
    // The expected survivors, sorted to match entryList's name order. The "elsewhere" directory is
    // left out by QDir::Files.
    QStringList expected{QString::fromStdString(locked), QString::fromStdString(liveWriter),
                         QString::fromStdString(lookalike), QStringLiteral("Drawing.quorvia")};
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    EXPECT_TRUE(QFileInfo::exists(file(elsewhere)));
}

// Saving through a symbolic link writes the file it points to and leaves the link a link. The
// replaced file's 0640 permission carries over to the new content.
TEST(ReplaceFile, KeepsTheModeOfTheFileItReplacesAndWritesThroughASymbolicLink) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString real = dir.filePath(QStringLiteral("real.quorvia"));
    const QString link = dir.filePath(QStringLiteral("link.quorvia"));
    ASSERT_TRUE(writeBytes(real, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(real, link));

    ASSERT_TRUE(replaceFile(QFile::encodeName(link).toStdString(), "new"));

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(real), QByteArray("new"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &info), 0);
    // Only the permission bits are compared; the file-type bits are masked off.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

} // namespace
} // namespace quorvia::host
