// SPDX-License-Identifier: MIT
// Recovery copies of unsaved work: when they are written and removed, how the next start offers
// them on the home screen, and opening or discarding one. Each test process has its own empty
// per-user data folder.
#include "editor/document/document_file.h"
#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/ui/editor_root.h"
#include "editor/ui/file_flows.h"
#include "editor/ui/home_screen.h"
#include "editor/ui/recovery_block.h"
#include "editor/ui/recovery_copies.h"
#include "editor/ui/recovery_writer.h"
#include "editor/ui/ui_store.h"
#include "host/channel/command_channel.h"
#include "host/dialogs/dialog_service.h"
#include "host/files/file_service.h"
#include "tests/support/memory_storage.h"
#include "tests/support/scripted_dialog_service.h"
#include "tests/support/wait_until.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvia::ui {
namespace {

using quorvia::testing::waitUntil;

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first because SetUp removes the whole recovery folder. The
// ASSERT_TRUE only returns from this helper, as gtest fatal assertions do, so a failed open ends
// the write and not the calling test.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The pid of a process that has ended: the writer of a copy left by a crash.
qint64 endedProcess() {
    // The child exits at once and waitpid reaps it, so the returned pid names a process that has
    // already ended. Copies whose record carries this pid count as left behind by an editor that
    // is gone.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class Recovery : public ::testing::Test {
public:
    // A valid temporary folder is needed for every path() the tests build.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Editors of earlier tests in this process may have left copies as they closed.
        QDir(recoveryFolder()).removeRecursively();
        // The file and dialog commands are registered so that saves, opens and discard questions
        // travel over the channel. SetTitle gets an empty reply because the root sets the window
        // title as screens and names change.
        host::registerFileCommands(channel);
        host::registerDialogCommands(channel, dialogs);
        channel.provide(host::command::SetTitle,
                        [](host::CommandRequest) -> QCoro::Task<host::CommandResult> {
                            co_return host::CommandReply{};
                        });
        // The root is built last, after every command it may send has a provider.
        root = makeRoot();
    }

    // Each root gets its own in-memory storage. Tests call this again to stand for the next start
    // of the editor, which then finds the copies already on disk.
    std::unique_ptr<EditorRoot> makeRoot() {
        auto made = std::make_unique<EditorRoot>(channel, std::make_unique<test::MemoryStorage>());
        made->resize(1000, 700);
        return made;
    }

    EditorContext ctx() const { return root->context(); }
    RecoveryWriter& writer() const { return *root->recoveryWriter(); }
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    QStringList recoveryFiles() const {
        return QDir(recoveryFolder()).entryList(QDir::Files, QDir::Name);
    }

    // An unsaved edit on the editor screen.
    void edit() {
        // The screen is switched first because a change counts toward a copy only while the editor
        // screen is showing. The first test shows the timer stays idle on the home screen.
        ctx().ui.setScreen(Screen::Editor);
        DocumentStore::ShapeRect rect;
        rect.width = 30;
        rect.height = 40;
        // A 30 by 40 rectangle gives the document real content that differs from the default
        // document.
        ctx().document.createShape(ShapeKind::Rectangle, rect);
        ctx().file.markDirty();
    }

    QTemporaryDir folder;
    host::CommandChannel channel{QStringLiteral("main"), host::mainWindowGrants()};
    test::ScriptedDialogService dialogs;
    std::unique_ptr<EditorRoot> root;
};

TEST_F(Recovery, ACopyIsDueTenSecondsAfterAnUnsavedChangeOnTheEditorScreen) {
    const QTimer& timer = writer().timer();
    // Ten seconds, single shot: one copy is due per burst of changes, and it is not repeated while
    // nothing changes.
    EXPECT_EQ(timer.interval(), 10000);
    EXPECT_TRUE(timer.isSingleShot());
    ctx().file.markDirty();
    EXPECT_FALSE(timer.isActive()) << "the home screen shows no document";

    edit();
    EXPECT_TRUE(timer.isActive());
    // The remaining time is sampled, then 20 ms pass before the next change. The remaining time
    // must not grow, which shows the timer is not restarted.
    const int left = timer.remainingTime();
    QTest::qWait(20);
    ctx().file.markDirty();
    // Later changes do not push the copy back: one is written at least every ten seconds.
    EXPECT_LE(timer.remainingTime(), left);

    // Writing a copy stops the timer. A later change arms it again.
    QCoro::waitFor(writer().writeCopy());
    EXPECT_FALSE(timer.isActive()) << "nothing changed since the copy";
    ctx().file.markDirty();
    EXPECT_TRUE(timer.isActive());
}

TEST_F(Recovery, TheCopyIsTheDocumentAsSavedWithARecordOfWhereItBelongs) {
    // The document is saved first so that the record names "Poster" and its path as the file the
    // copy belongs to.
    ASSERT_TRUE(QCoro::waitFor(saveToPath(ctx(), path("Poster.quorvia"), "Poster")));
    edit();

    QCoro::waitFor(writer().writeCopy());

    const QString id = writer().id();
    // Each copy is two files under one id: a .json record and a .quorvia document. Sorting by name
    // puts the record first.
    EXPECT_EQ(recoveryFiles(), (QStringList{id + ".json", id + ".quorvia"}));
    EXPECT_EQ(contents(recoveryCopyPath(id)).toStdString(),
              serializeDocument(ctx().document.state().document, "Poster"));
    qint64 pid = 0;
    // The record is parsed into an optional info, and the writer's pid is reported through the
    // pointer.
    const auto info = readRecoveryInfo(id, contents(recoveryInfoPath(id)), &pid);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, "Poster");
    EXPECT_EQ(info->originalPath, path("Poster.quorvia"));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    // A five-second tolerance allows for slow test machines.
    EXPECT_LE(qAbs(info->savedAt.secsTo(QDateTime::currentDateTime())), 5);
}

TEST_F(Recovery, TheCopyGoesWhenNothingIsUnsavedAnyMore) {
    // Each case is one way of leaving unsaved state behind. Every case must remove both files.
    const struct {
        const char* name;
        std::function<void(Recovery&)> resolve;
    } cases[] = {
        {"a clean save",
         [](Recovery& t) {
             ASSERT_TRUE(QCoro::waitFor(saveToPath(t.ctx(), t.path("Saved.quorvia"), "Saved")));
         }},
        {"New",
         [](Recovery& t) {
             // Accepts the discard question that New asks about the dirty document.
             t.dialogs.answerMessage(true);
             ASSERT_TRUE(QCoro::waitFor(newDocument(t.ctx())));
         }},
        {"Open",
         [](Recovery& t) {
             write(t.path("Other.quorvia"),
                   QByteArray::fromStdString(serializeDocument(defaultDocument(), "Other")));
             t.dialogs.answerMessage(true);
             ASSERT_TRUE(QCoro::waitFor(openDocument(t.ctx(), t.path("Other.quorvia"))));
         }},
        {"going home and discarding",
         [](Recovery& t) {
             t.dialogs.answerMessage(true);
             QCoro::waitFor(t.root->goHome());
         }},
    };
    // All cases share one fixture and run in order. edit() makes the document dirty again, and a
    // fresh copy is written before each case resolves it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edit();
        QCoro::waitFor(writer().writeCopy());
        ASSERT_EQ(recoveryFiles().size(), 2);

        c.resolve(*this);

        // Polls because the files may be removed only after the event loop runs. On failure the
        // message lists any files still there.
        EXPECT_TRUE(waitUntil([&] { return recoveryFiles().isEmpty(); }))
            << recoveryFiles().join(' ').toStdString();
    }
}

TEST_F(Recovery, ClosingTheEditorWritesTheCopyAtOnce) {
    edit();
    // Destroying the root writes the copy at once instead of waiting for the ten-second timer.
    root.reset();
    ASSERT_EQ(recoveryFiles().size(), 2);
    // By name order the .quorvia file comes last, after the .json record.
    const QString copy = recoveryFolder() + "/" + recoveryFiles().last();
    EXPECT_TRUE(loadDocumentText(contents(copy).toStdString()));
}

// What a crashed editor leaves: the copy and a record whose writer is gone.
RecoveryCopy leaveCopy(const QString& id, const QString& name, std::optional<QString> originalPath,
                       qint64 writer, QDateTime when) {
    // Builds the record, writes a default document under the given name as the copy, then writes
    // the record with the given writer pid.
    const RecoveryCopy copy{id, name, std::move(originalPath), when};
    Document document = defaultDocument();
    write(recoveryCopyPath(id),
          QByteArray::fromStdString(serializeDocument(document, name.toStdString())));
    write(recoveryInfoPath(id), recoveryInfoBytes(copy, writer));
    return copy;
}

TEST_F(Recovery, TheHomeScreenOffersCopiesOfEditorsThatAreGoneNewestFirst) {
    // Only the first two copies should be offered. "running" belongs to this live process, and the
    // others lack a copy, lack a record, or have an unreadable record.
    const qint64 gone = endedProcess();
    const QDateTime now = QDateTime::currentDateTime();
    leaveCopy("older", "Sketch", std::nullopt, gone, now.addSecs(-60));
    leaveCopy("newer", "Poster", path("Poster.quorvia"), gone, now);
    leaveCopy("running", "Busy", std::nullopt, QCoreApplication::applicationPid(), now);
    write(recoveryCopyPath("no-record"), "{}");
    write(recoveryInfoPath("no-copy"), recoveryInfoBytes({"no-copy", "X", {}, now}, gone));
    write(recoveryInfoPath("bad-record"), "not json");
    write(recoveryCopyPath("bad-record"), "{}");

    // A new root stands for the next start and reads the recovery folder.
    root = makeRoot();
    root->show();
    auto* block = root->homeScreen()->recoveryBlock();
    // Rows appear asynchronously, so the test waits for exactly two.
    ASSERT_TRUE(waitUntil([&] { return block->rows().size() == 2; }));
    EXPECT_TRUE(block->isVisible());
    const auto labels = [](QWidget* row) {
        QStringList texts;
        for (auto* label : row->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    };
    // The time is shown in the default locale's short format.
    const QString when = QLocale().toString(now, QLocale::ShortFormat);
    // Newest first: "Poster", saved now, comes before "Sketch", saved 60 seconds earlier. A copy
    // without an original path is shown as "Untitled".
    EXPECT_EQ(labels(block->rows()[0]),
              (QStringList{"Poster", path("Poster.quorvia") + " · " + when}));
    EXPECT_EQ(labels(block->rows()[1]).at(0), "Sketch");
    EXPECT_TRUE(labels(block->rows()[1]).at(1).startsWith("Untitled · "));
}

TEST_F(Recovery, OpeningACopyGivesUnsavedWorkOfItsFileAndDiscardingDeletesIt) {
    const qint64 gone = endedProcess();
    const QDateTime now = QDateTime::currentDateTime();
    leaveCopy("untitled", "Sketch", std::nullopt, gone, now.addSecs(-60));
    leaveCopy("titled", "Poster", path("Poster.quorvia"), gone, now);
    root = makeRoot();
    root->show();
    auto* block = root->homeScreen()->recoveryBlock();
    ASSERT_TRUE(waitUntil([&] { return block->rows().size() == 2; }));

    // Clicking the first row opens the newest copy, "titled".
    QTest::mouseClick(block->rows()[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return ctx().ui.state().screen == Screen::Editor; }));
    EXPECT_EQ(ctx().file.state().filePath, path("Poster.quorvia").toStdString());
    EXPECT_EQ(ctx().file.state().fileName, "Poster");
    EXPECT_TRUE(ctx().file.state().dirty);
    EXPECT_EQ(serializeDocument(ctx().document.state().document, "Poster"),
              contents(recoveryCopyPath("titled")).toStdString());
    // The work lives on in its copy until it is saved.
    EXPECT_EQ(writer().id(), "titled");
    // Saving to the original path leaves nothing unsaved, so the copy is deleted.
    ASSERT_TRUE(QCoro::waitFor(saveDocument(ctx())));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(recoveryCopyPath("titled")); }));

    ctx().ui.setScreen(Screen::Home);
    // Back on the home screen, only the untitled copy is still offered.
    ASSERT_TRUE(waitUntil([&] { return block->rows().size() == 1; }));
    // The row's push button discards the copy, deleting both of its files.
    QTest::mouseClick(block->rows()[0]->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return block->rows().empty(); }));
    EXPECT_FALSE(block->isVisible());
    EXPECT_EQ(recoveryFiles(), QStringList());
}

} // namespace
} // namespace quorvia::ui
