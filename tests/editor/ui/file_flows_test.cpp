// SPDX-License-Identifier: MIT
// New, open, save and save-as against the real host file services on temporary files, with
// scripted dialogs; the recent-files block of the home screen; autosave.
#include "editor/document/document_file.h"
#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/document/recent_files.h"
#include "editor/ui/autosave.h"
#include "editor/ui/editor_root.h"
#include "editor/ui/file_flows.h"
#include "editor/ui/home_screen.h"
#include "editor/ui/ui_store.h"
#include "host/channel/command_channel.h"
#include "host/dialogs/dialog_service.h"
#include "host/files/file_service.h"
#include "tests/support/memory_storage.h"
#include "tests/support/scripted_dialog_service.h"
#include "tests/support/wait_until.h"

#include <QCoroTask>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace quorvia::ui {
namespace {

using quorvia::testing::waitUntil;

// Unlike the editor fixture, this one only wires the real file and dialog host commands into the
// channel and builds the root; it neither shows the window nor leaves the starting screen, so
// tests that need a visible window or the editor screen do that themselves.
class FileFlows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        host::registerFileCommands(channel);
        host::registerDialogCommands(channel, dialogs);
        // SetTitle gets a handler that replies with success and does nothing, so any title change
        // the flows ask the host for succeeds without a real window behind it.
        channel.provide(host::command::SetTitle,
                        [](host::CommandRequest) -> QCoro::Task<host::CommandResult> {
                            co_return host::CommandReply{};
                        });
        auto memory = std::make_unique<test::MemoryStorage>();
        // The raw pointer is taken before ownership moves into the root; it stays valid while the
        // root lives and lets tests read and seed the recent-files list the flows keep there.
        storage = memory.get();
        root = std::make_unique<EditorRoot>(channel, std::move(memory));
        root->resize(1440, 900);
    }

    EditorContext ctx() const { return root->context(); }
    const FileState& file() const { return ctx().file.state(); }
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    std::optional<Toast> toast() const { return ctx().ui.state().toast; }
    // Read from storage on every call, so each check sees what the last flow wrote rather than a
    // copy taken earlier.
    std::vector<std::string> recent() const { return getRecentFiles(*storage); }

    // A missing or unreadable file gives empty bytes, so a check on a file that was never written
    // compares against empty instead of failing to open.
    static QByteArray contents(const QString& filePath) {
        QFile f(filePath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The QFile closes when it leaves scope, so the bytes are on disk before any flow reads the
    // file.
    static void write(const QString& filePath, const QByteArray& bytes) {
        QFile f(filePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir folder;
    host::CommandChannel channel{QStringLiteral("main"), host::mainWindowGrants()};
    test::ScriptedDialogService dialogs;
    test::MemoryStorage* storage = nullptr;
    std::unique_ptr<EditorRoot> root;
};

TEST_F(FileFlows, SaveAsAddsTheExtensionAndNamesTheDocumentAfterTheFile) {
    const struct {
        const char* chosen;
        const char* written;
        const char* name;
    } cases[] = {{"a", "a.quorvia", "a"}, {"B.QUORVIA", "B.QUORVIA", "B"}};
    for (const auto& c : cases) {
        // Marked dirty before each save so that the save clearing the flag is visible.
        ctx().file.markDirty();
        dialogs.answerSave(path(c.chosen));
        ASSERT_TRUE(QCoro::waitFor(saveDocumentAs(ctx()))) << c.chosen;

        EXPECT_EQ(file().filePath, path(c.written).toStdString());
        EXPECT_EQ(file().fileName, c.name);
        EXPECT_FALSE(file().dirty);
        EXPECT_EQ(contents(path(c.written)).toStdString(),
                  serializeDocument(ctx().document.state().document, c.name));
        EXPECT_EQ(recent().front(), path(c.written).toStdString());
        ASSERT_TRUE(toast());
        EXPECT_EQ(toast()->text, "Saved");
    }
    // The first dialog suggests the bare "Untitled.quorvia" because nothing has been saved yet;
    // the second suggests the path the first save bound, "a.quorvia" in the folder.
    EXPECT_EQ(dialogs.saveCalls().at(0).defaultPath, "Untitled.quorvia");
    EXPECT_EQ(dialogs.saveCalls().at(1).defaultPath, path("a.quorvia"));
    EXPECT_EQ(dialogs.saveCalls().at(0).filters.at(0).name, "Quorvia Document");
}

TEST_F(FileFlows, CancellingSaveAsChangesNothing) {
    ctx().file.markDirty();
    dialogs.answerSave(std::nullopt);
    // saveDocument on a document with no path has to ask for one, so the scripted cancel applies
    // here just as it would for Save As.
    EXPECT_FALSE(QCoro::waitFor(saveDocument(ctx())));
    EXPECT_TRUE(file().dirty);
    EXPECT_FALSE(file().filePath);
    EXPECT_FALSE(toast());
    EXPECT_TRUE(recent().empty());
}

TEST_F(FileFlows, AFailedSaveKeepsTheDocumentDirtyAndSaysWhy) {
    write(path("plain.txt"), "x");
    ctx().file.markDirty();
    // The target lies under a regular file, so no folder can be made there and the write fails;
    // saveToPath takes the path directly and shows no dialog.
    const QString target = path("plain.txt") + QStringLiteral("/inside.quorvia");
    EXPECT_FALSE(QCoro::waitFor(saveToPath(ctx(), target, QStringLiteral("inside"))));
    EXPECT_TRUE(file().dirty);
    EXPECT_FALSE(file().filePath);
    ASSERT_TRUE(toast());
    EXPECT_EQ(toast()->variant, ToastVariant::Error);
    // Only the start of the message is fixed by the test; the toast text may carry more after the
    // path.
    EXPECT_TRUE(
        QString::fromStdString(toast()->text)
            .startsWith("Could not save file: failed to write bytes to file at path: " + target))
        << toast()->text;
    EXPECT_TRUE(recent().empty());
}

// The document is captured when the save begins; what happens before the file is written
// decides whether the file becomes the open document's.
TEST_F(FileFlows, ASaveFinishingAfterAChangeOrNewBindsNothing) {
    const struct {
        const char* name;
        const char* file;
        std::function<void()> meanwhile;
        bool dirty;
        std::string fileName;
    } cases[] = {
        {"an edit", "busy.quorvia", [&] { ctx().file.markDirty(); }, true, "Untitled"},
        {"New", "old.quorvia",
         [&] {
             ctx().document.resetDocument();
             ctx().file.resetToUntitled();
         },
         false, "Untitled"},
    };
    for (const auto& c : cases) {
        ctx().file.markDirty();
        // The save is started but not awaited, so the case's change runs while the write is still
        // pending.
        auto saving = saveToPath(ctx(), path(c.file), QStringLiteral("written"));
        c.meanwhile();
        EXPECT_TRUE(QCoro::waitFor(std::move(saving))) << c.name;
        // The file is still written from the document as captured at the start, even though the
        // open document is no longer the one being saved.
        EXPECT_FALSE(contents(path(c.file)).isEmpty()) << c.name << ": the file is written";
        ASSERT_TRUE(toast()) << c.name;
        EXPECT_EQ(toast()->text, "Saved") << c.name;
        // Neither case binds the path: after an edit the document stays untitled and dirty, after
        // New it is a fresh clean untitled document, and the name "written" is never taken.
        EXPECT_FALSE(file().filePath) << c.name << ": the open document has no file yet";
        EXPECT_EQ(file().fileName, c.fileName) << c.name;
        EXPECT_EQ(file().dirty, c.dirty) << c.name;
    }
}

// A dialog that fails to show is not a cancel: the user hears why nothing happened.
TEST_F(FileFlows, AFailingFileDialogSaysWhy) {
    const auto failing = [](host::CommandRequest) -> QCoro::Task<host::CommandResult> {
        co_return std::unexpected(QStringLiteral("no portal"));
    };
    // Providing these after SetUp's registration makes both dialogs fail with "no portal" for this
    // test.
    channel.provide(host::command::SaveDialog, failing);
    channel.provide(host::command::OpenDialog, failing);
    const struct {
        const char* name;
        std::function<bool()> flow;
        const char* toast;
    } cases[] = {
        {"Save As", [&] { return QCoro::waitFor(saveDocumentAs(ctx())); },
         "Could not save file: no portal"},
        {"Open", [&] { return QCoro::waitFor(openDocument(ctx())); },
         "Could not open file: no portal"},
    };
    for (const auto& c : cases) {
        // Cleared between cases so each case checks only the toast its own flow raised.
        ctx().ui.clearToast();
        EXPECT_FALSE(c.flow()) << c.name;
        ASSERT_TRUE(toast()) << c.name;
        EXPECT_EQ(toast()->text, c.toast);
        EXPECT_EQ(toast()->variant, ToastVariant::Error) << c.name;
    }
}

TEST_F(FileFlows, OpenLoadsTheFileAndNamesItFromItsTrimmedName) {
    Document document = defaultDocument();
    // The stored name carries leading spaces and a trailing tab, which opening trims to "Poster".
    write(path("poster.quorvia"),
          QByteArray::fromStdString(serializeDocument(document, "  Poster \t")));
    ASSERT_TRUE(QCoro::waitFor(openDocument(ctx(), path("poster.quorvia"))));
    EXPECT_EQ(file().fileName, "Poster");
    EXPECT_EQ(file().filePath, path("poster.quorvia").toStdString());
    EXPECT_FALSE(file().dirty);
    // Two nodes, as in the default document written above.
    EXPECT_EQ(ctx().document.state().document.nodes.size(), 2u);
    EXPECT_EQ(recent().front(), path("poster.quorvia").toStdString());

    // Without a name in the file, the file's own name is used.
    write(path("Untold.quorvia"),
          R"({"version": 1, "nodes": {"p": {"id": "p", "type": "page"}}, "camera": {}})");
    dialogs.answerOpen(path("Untold.quorvia"));
    ASSERT_TRUE(QCoro::waitFor(openDocument(ctx())));
    EXPECT_EQ(file().fileName, "Untold");
    EXPECT_EQ(ctx().document.state().document.activePageId, "p");
    EXPECT_EQ(dialogs.openCalls().at(0).filters.at(0).extensions, QStringList{"quorvia"});
}

TEST_F(FileFlows, AFailedOpenLeavesTheDocumentAndDropsTheRecentEntry) {
    const struct {
        const char* file;
        const char* bytes; // nullptr: the file does not exist
        QString message;
    } cases[] = {
        {"broken.quorvia", "{not json", QStringLiteral("Invalid .quorvia file (not valid JSON)")},
        {"empty.quorvia", R"({"version": 2, "nodes": {}})",
         QStringLiteral("Invalid .quorvia file")},
        {"future.quorvia", R"({"version": 3, "nodes": {"a": {}}, "camera": {}})",
         QStringLiteral("Unsupported .quorvia version")},
        {"gone.quorvia", nullptr, "failed to open file at path: " + path("gone.quorvia")},
    };
    // The rename leaves the document dirty, which is why every open below first asks whether to
    // discard it.
    ctx().file.setFileName("Current");
    for (const auto& c : cases) {
        if (c.bytes)
            write(path(c.file), c.bytes);
        // Each path is put on the recent list first, so the list being empty afterwards shows the
        // failed open removed it.
        addRecentFile(*storage, path(c.file).toStdString());
        dialogs.answerMessage(true); // discard the unsaved rename
        EXPECT_FALSE(QCoro::waitFor(openDocument(ctx(), path(c.file)))) << c.file;
        ASSERT_TRUE(toast());
        EXPECT_EQ(toast()->variant, ToastVariant::Error);
        EXPECT_TRUE(
            QString::fromStdString(toast()->text).startsWith("Could not open file: " + c.message))
            << toast()->text;
        EXPECT_TRUE(recent().empty()) << c.file;
        // The open document is untouched by each failure: same name, still dirty, still the two
        // default nodes.
        EXPECT_EQ(file().fileName, "Current");
        EXPECT_TRUE(file().dirty);
        EXPECT_EQ(ctx().document.state().document.nodes.size(), 2u);
    }
}

TEST_F(FileFlows, DecliningTheDiscardQuestionOrTheDialogOpensNothing) {
    ctx().file.markDirty();
    dialogs.answerMessage(false);
    // Declining the discard question stops the flow before the open dialog is asked for.
    EXPECT_FALSE(QCoro::waitFor(openDocument(ctx())));
    EXPECT_TRUE(dialogs.openCalls().empty());

    dialogs.answerMessage(true);
    // Discarding but then cancelling the dialog still opens nothing and leaves the document dirty
    // and silent.
    dialogs.answerOpen(std::nullopt);
    EXPECT_FALSE(QCoro::waitFor(openDocument(ctx())));
    EXPECT_TRUE(file().dirty);
    EXPECT_FALSE(toast());
}

TEST_F(FileFlows, HomeScreenListsRecentFilesAndForgetsOnesThatFailToOpen) {
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    auto* home = root->homeScreen();
    EXPECT_FALSE(home->recentBlock()->isVisible());

    write(path("Kept.quorvia"),
          QByteArray::fromStdString(serializeDocument(defaultDocument(), "")));
    addRecentFile(*storage, path("Kept.quorvia").toStdString());
    addRecentFile(*storage, path("Lost.quorvia").toStdString());
    // The list is read afresh whenever the home screen shows.
    ctx().ui.setScreen(Screen::Editor);
    ctx().ui.setScreen(Screen::Home);
    ASSERT_TRUE(home->recentBlock()->isVisible());
    ASSERT_EQ(home->recentRows().size(), 2u);
    QStringList texts;
    for (auto* label : home->recentRows()[0]->findChildren<QLabel*>())
        texts << label->text();
    // "Lost" was added last and so leads the list; its row shows the file's base name and its
    // folder.
    EXPECT_EQ(texts, (QStringList{"Lost", folder.path()}));

    // Lost.quorvia was never written, so the open fails, its row is dropped, and the screen stays
    // on Home with an error toast.
    QTest::mouseClick(home->recentRows()[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return home->recentRows().size() == 1; }));
    EXPECT_EQ(ctx().ui.state().screen, Screen::Home);
    EXPECT_TRUE(QString::fromStdString(toast()->text).startsWith("Could not open file: "));

    QTest::mouseClick(home->recentRows()[0], Qt::LeftButton);
    // The one remaining row is Kept, which opens and switches to the editor.
    ASSERT_TRUE(waitUntil([&] { return ctx().ui.state().screen == Screen::Editor; }));
    EXPECT_EQ(file().fileName, "Kept");

    ctx().ui.setScreen(Screen::Home);
    QTest::mouseClick(home->clearRecentButton(), Qt::LeftButton);
    EXPECT_FALSE(home->recentBlock()->isVisible());
    EXPECT_TRUE(recent().empty());
}

TEST_F(FileFlows, CtrlOOnTheHomeScreenAsksForAFile) {
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    dialogs.answerOpen(std::nullopt);
    QTest::keyClick(root->homeScreen(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return dialogs.openCalls().size() == 1; }));
    EXPECT_EQ(ctx().ui.state().screen, Screen::Home);
}

TEST_F(FileFlows, AutosaveRunsOnlyForADirtyTitledDocumentOnTheEditorScreen) {
    const QTimer& timer = root->autosave()->timer();
    // One minute, in milliseconds.
    EXPECT_EQ(timer.interval(), 60000);
    ctx().ui.setScreen(Screen::Editor);
    ctx().file.markDirty();
    EXPECT_FALSE(timer.isActive()); // never saved: no path, no autosave

    ASSERT_TRUE(QCoro::waitFor(saveToPath(ctx(), path("auto.quorvia"), QStringLiteral("auto"))));
    // Cleared so the later check sees only a toast the autosave itself might raise.
    ctx().ui.clearToast();
    EXPECT_FALSE(timer.isActive()); // clean
    ctx().file.markDirty();
    // Now titled, dirty and on the editor screen, all three conditions hold and the timer starts.
    ASSERT_TRUE(timer.isActive());

    // Runs the autosave at once instead of waiting out the interval.
    root->autosave()->tick();
    ASSERT_TRUE(waitUntil([&] { return !file().dirty; }));
    EXPECT_FALSE(toast()); // silent
    // The save left the document clean, so the timer stops until the next change.
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(contents(path("auto.quorvia")).toStdString(),
              serializeDocument(ctx().document.state().document, "auto"));

    ctx().file.markDirty();
    EXPECT_TRUE(timer.isActive());
    ctx().ui.setScreen(Screen::Home);
    // Leaving the editor screen stops the timer even though the document is still dirty.
    EXPECT_FALSE(timer.isActive());
}

} // namespace
} // namespace quorvia::ui
