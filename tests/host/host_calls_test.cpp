// SPDX-License-Identifier: MIT
// The editor's typed calls into the host, against the real host services on temporary files.
#include "host/channel/command_channel.h"
#include "host/channel/host_calls.h"
#include "host/dialogs/dialog_service.h"
#include "host/files/file_service.h"
#include "tests/support/scripted_dialog_service.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvia::host {
namespace {

class HostServices : public ::testing::Test {
protected:
    // Stops the test before anything is registered if the temporary folder could not be made; the
    // file and dialog commands are then registered on the one channel that every test calls
    // through.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        host::registerFileCommands(channel);
        host::registerDialogCommands(channel, dialogs);
    }

    // Named main and given the main window's grants, so the file and dialog commands these tests
    // call are expected to be allowed on it.
    host::CommandChannel channel{QStringLiteral("main"), host::mainWindowGrants()};
    // Scripted instead of a real dialog: each test queues the answers first and afterwards checks
    // which options each dialog call received.
    test::ScriptedDialogService dialogs;
    QTemporaryDir folder;
};

TEST_F(HostServices, WrittenTextReadsBackWithInvalidBytesReplaced) {
    const QString path = folder.filePath(QStringLiteral("a.quorvia"));
    // A JSON text with a multi-byte UTF-8 character, to show that valid non-ASCII text round-trips
    // byte for byte.
    const QByteArray bytes = QByteArray("{\"name\":\"Caf\xC3\xA9\"}");
    const auto written = QCoro::waitFor(writeTextFile(channel, path, bytes));
    ASSERT_TRUE(written.has_value()) << written.error().toStdString();

    const auto read = QCoro::waitFor(readTextFile(channel, path));
    ASSERT_TRUE(read.has_value()) << read.error().toStdString();
    EXPECT_EQ(read->bytes, bytes);

    // Written with QFile directly rather than through the host, so that a byte which is not valid
    // UTF-8 actually reaches the disk.
    QFile broken(folder.filePath(QStringLiteral("broken.txt")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("ok\xFF");
    broken.close();
    const auto replaced = QCoro::waitFor(readTextFile(channel, broken.fileName()));
    ASSERT_TRUE(replaced.has_value());
    // The trailing \xFF comes back as the three-byte replacement sequence while ok stays as
    // written, so reading bad text still succeeds instead of failing.
    EXPECT_EQ(replaced->bytes, QByteArray("ok\xEF\xBF\xBD"));
}

TEST_F(HostServices, ReadingAMissingFileGivesTheHostsMessage) {
    const QString path = folder.filePath(QStringLiteral("gone.quorvia"));
    const auto read = QCoro::waitFor(readTextFile(channel, path));
    ASSERT_FALSE(read.has_value());
    // Only the prefix with the path is fixed; whatever follows with error: is left unchecked.
    EXPECT_TRUE(read.error().startsWith("failed to open file at path: " + path + " with error: "))
        << read.error().toStdString();
    // The raw byte read fails in the same way for the missing path.
    EXPECT_FALSE(QCoro::waitFor(readFile(channel, path)).has_value());
}

TEST_F(HostServices, DialogsPassTheirOptionsAndTreatCancelAsNothing) {
    dialogs.answerOpen(QStringLiteral("/tmp/picked.quorvia"));
    const auto picked = QCoro::waitFor(openDialog(channel, {documentFilter()}));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->value_or(QString()), "/tmp/picked.quorvia");
    ASSERT_EQ(dialogs.openCalls().size(), 1u);
    // A single-file open, so multiple stays false.
    EXPECT_FALSE(dialogs.openCalls()[0].multiple);
    ASSERT_EQ(dialogs.openCalls()[0].filters.size(), 1u);
    EXPECT_EQ(dialogs.openCalls()[0].filters[0].name, "Quorvia Document");
    EXPECT_EQ(dialogs.openCalls()[0].filters[0].extensions, QStringList{"quorvia"});

    // Queuing no path stands for the user cancelling the save dialog.
    dialogs.answerSave(std::nullopt);
    const auto cancelled =
        QCoro::waitFor(saveDialog(channel, QStringLiteral("Untitled.quorvia"), {documentFilter()}));
    // The call itself succeeds and only the inner value is empty, so a cancel is an ordinary
    // answer rather than an error.
    ASSERT_TRUE(cancelled.has_value());
    EXPECT_FALSE(cancelled->has_value());
    EXPECT_EQ(dialogs.saveCalls().at(0).defaultPath, "Untitled.quorvia");
}

TEST_F(HostServices, ConfirmIsTrueOnlyForOk) {
    // The two answers are consumed in the order queued: the first confirm gets true, the second
    // false.
    dialogs.answerMessage(true);
    dialogs.answerMessage(false);
    EXPECT_TRUE(QCoro::waitFor(confirm(channel, QStringLiteral("Discard?"))));
    EXPECT_FALSE(QCoro::waitFor(confirm(channel, QStringLiteral("Discard?"))));

    // Without a dialog service the question fails, and a failed question counts as Cancel.
    host::CommandChannel bare{QStringLiteral("main"), host::mainWindowGrants()};
    EXPECT_FALSE(QCoro::waitFor(confirm(bare, QStringLiteral("Discard?"))));
}

} // namespace
} // namespace quorvia::host
