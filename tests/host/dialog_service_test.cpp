// SPDX-License-Identifier: MIT
#include "host/dialogs/dialog_service.h"
#include "tests/host/host_test_support.h"
#include "tests/support/scripted_dialog_service.h"

#include <QApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace quorvia::host {
namespace {

using test::call;
using test::errorOf;
using test::valueOf;

// The JSON form of a filter, as a caller sends it in the options.
const QJsonObject DocumentFilter{{"name", "Quorvia Document"},
                                 {"extensions", QJsonArray{"quorvia"}}};
// The record the dialog commands are expected to build from DocumentFilter. Tests compare recorded
// options against it to check the conversion.
const FileFilter DocumentFilterRecord{QStringLiteral("Quorvia Document"),
                                      {QStringLiteral("quorvia")}};

// Pairs a scripted dialog service with a main-window channel. The service replays prepared answers
// and records the options of each call.
class DialogCommands : public testing::Test {
protected:
    // The channel's dialog handlers use dialogs_, which lives as long as the fixture does.
    void SetUp() override { registerDialogCommands(channel_, dialogs_); }

    CommandResult run(const char* command, QJsonObject args) {
        return call(channel_, command, std::move(args));
    }

    test::ScriptedDialogService dialogs_;
    CommandChannel channel_{QStringLiteral("main"), mainWindowGrants()};
};

// The picked path comes back as a JSON string. The options reach the service as an
// OpenDialogOptions with one filter record.
TEST_F(DialogCommands, OpenAnswersThePickedPathAndPassesTheOptionsOn) {
    dialogs_.answerOpen(QStringLiteral("/home/ada/Poster.quorvia"));

    const CommandResult result = run(
        command::OpenDialog,
        {{"options", QJsonObject{{"multiple", false}, {"filters", QJsonArray{DocumentFilter}}}}});

    EXPECT_EQ(valueOf(result), QJsonValue(QStringLiteral("/home/ada/Poster.quorvia")));
    ASSERT_EQ(dialogs_.openCalls().size(), 1u);
    EXPECT_EQ(dialogs_.openCalls()[0], (OpenDialogOptions{false, {DocumentFilterRecord}}));
}

// Open without options goes to the single-file answer, and multiple true goes to the many-file
// answer. Each cancelled dialog gives JSON null. unusedAnswers of 0 shows each of the three
// prepared answers was used by the matching call.
TEST_F(DialogCommands, CancelledDialogsAnswerNull) {
    dialogs_.answerOpen(std::nullopt);
    dialogs_.answerSave(std::nullopt);
    dialogs_.answerOpenMany(std::nullopt);
    EXPECT_EQ(valueOf(run(command::OpenDialog, {})), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(valueOf(run(command::SaveDialog, {})), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(valueOf(run(command::OpenDialog, {{"options", QJsonObject{{"multiple", true}}}})),
              QJsonValue(QJsonValue::Null));
    EXPECT_EQ(dialogs_.unusedAnswers(), 0u);
}

// With multiple true the command asks for several files. It answers their paths as a JSON array,
// in the order the service gave them, and all seven extensions reach the filter record.
TEST_F(DialogCommands, OpenWithMultipleAnswersEveryPickedPath) {
    dialogs_.answerOpenMany(
        QStringList{QStringLiteral("/img/a.png"), QStringLiteral("/img/b.svg")});
    const QJsonArray images{"png", "jpg", "jpeg", "gif", "webp", "bmp", "svg"};

    const CommandResult result = run(
        command::OpenDialog,
        {{"options", QJsonObject{{"multiple", true},
                                 {"filters", QJsonArray{QJsonObject{{"name", "Images"},
                                                                    {"extensions", images}}}}}}});

    EXPECT_EQ(valueOf(result), QJsonValue(QJsonArray{"/img/a.png", "/img/b.svg"}));
    ASSERT_EQ(dialogs_.openCalls().size(), 1u);
    EXPECT_TRUE(dialogs_.openCalls()[0].multiple);
    EXPECT_EQ(dialogs_.openCalls()[0].filters.at(0).extensions.size(), 7);
}

// Null options count as no options: the service receives a default-constructed OpenDialogOptions.
TEST_F(DialogCommands, OpenWithoutOptionsAsksForOneFileOfAnyType) {
    dialogs_.answerOpen(QStringLiteral("/a"));
    EXPECT_EQ(valueOf(run(command::OpenDialog, {{"options", QJsonValue::Null}})), QJsonValue("/a"));
    ASSERT_EQ(dialogs_.openCalls().size(), 1u);
    EXPECT_EQ(dialogs_.openCalls()[0], OpenDialogOptions{});
}

// defaultPath is passed on as given, here a bare file name, and the absolute path that was picked
// is answered.
TEST_F(DialogCommands, SaveAnswersThePickedPathAndPassesTheSuggestionOn) {
    dialogs_.answerSave(QStringLiteral("/home/ada/Untitled.quorvia"));

    const CommandResult result = run(
        command::SaveDialog, {{"options", QJsonObject{{"defaultPath", "Untitled.quorvia"},
                                                      {"filters", QJsonArray{DocumentFilter}}}}});

    EXPECT_EQ(valueOf(result), QJsonValue(QStringLiteral("/home/ada/Untitled.quorvia")));
    ASSERT_EQ(dialogs_.saveCalls().size(), 1u);
    EXPECT_EQ(dialogs_.saveCalls()[0],
              (SaveDialogOptions{QStringLiteral("Untitled.quorvia"), {DocumentFilterRecord}}));
}

// The two prepared answers are used in order. The third call finds none, and the scripted service
// treats that as a cancel, so it answers false. The recorded options show that a missing title
// stays nullopt and a missing okCancel is false.
TEST_F(DialogCommands, MessageAnswersTrueOnlyForOk) {
    dialogs_.answerMessage(true);
    dialogs_.answerMessage(false);
    const QJsonObject question{{"message", "You have unsaved changes. Discard them?"},
                               {"okCancel", true}};

    EXPECT_EQ(valueOf(run(command::MessageDialog, question)), QJsonValue(true));
    EXPECT_EQ(valueOf(run(command::MessageDialog, question)), QJsonValue(false));
    EXPECT_EQ(valueOf(run(command::MessageDialog, {{"message", "Saved"}, {"title", "Quorvia"}})),
              QJsonValue(false))
        << "a call with no prepared answer is a cancel";

    ASSERT_EQ(dialogs_.messageCalls().size(), 3u);
    EXPECT_EQ(dialogs_.messageCalls()[0],
              (MessageOptions{QStringLiteral("You have unsaved changes. Discard them?"),
                              std::nullopt, true}));
    EXPECT_EQ(dialogs_.messageCalls()[2],
              (MessageOptions{QStringLiteral("Saved"), QStringLiteral("Quorvia"), false}));
}

// Every case must fail while its arguments are parsed; the checks at the end show no dialog of any
// kind was requested. Each error names the argument and the command, then any inner path such as
// `filters[1]`.name, then the JSON type found. A missing key reads "found nothing".
TEST_F(DialogCommands, RefuseMalformedArgumentsWithoutAskingTheUser) {
    struct Case {
        const char* command;
        QJsonObject args;
        QString error;
    };
    const std::vector<Case> cases = {
        {command::OpenDialog,
         {{"options", "*.quorvia"}},
         "invalid args `options` for command `dialog_open`: expected an object, found a string"},
        {command::OpenDialog,
         {{"options", QJsonObject{{"multiple", 1}}}},
         "invalid args `options` for command `dialog_open`: `multiple` must be a boolean, found a "
         "number"},
        {command::OpenDialog,
         {{"options", QJsonObject{{"filters", DocumentFilter}}}},
         "invalid args `options` for command `dialog_open`: `filters` must be an array, found an "
         "object"},
        {command::OpenDialog,
         {{"options", QJsonObject{{"filters", QJsonArray{"quorvia"}}}}},
         "invalid args `options` for command `dialog_open`: `filters[0]` must be an object, found "
         "a string"},
        {command::OpenDialog,
         {{"options",
           QJsonObject{{"filters",
                        QJsonArray{DocumentFilter, QJsonObject{{"extensions", QJsonArray{}}}}}}}},
         "invalid args `options` for command `dialog_open`: `filters[1]`.name must be a string, "
         "found nothing"},
        {command::SaveDialog,
         {{"options", QJsonObject{{"filters", QJsonArray{QJsonObject{
                                                  {"name", "Docs"}, {"extensions", "quorvia"}}}}}}},
         "invalid args `options` for command `dialog_save`: `filters[0]`.extensions must be an "
         "array of strings, found a string"},
        {command::SaveDialog,
         {{"options", QJsonObject{{"filters", QJsonArray{QJsonObject{
                                                  {"name", "Docs"},
                                                  {"extensions", QJsonArray{"quorvia", 2}}}}}}}},
         "invalid args `options` for command `dialog_save`: `filters[0]`.extensions must be an "
         "array of strings, found a number in it"},
        {command::SaveDialog,
         {{"options", QJsonObject{{"defaultPath", 3}}}},
         "invalid args `options` for command `dialog_save`: `defaultPath` must be a string, found "
         "a number"},
        {command::MessageDialog, {}, "command dialog_message missing required key message"},
        {command::MessageDialog,
         {{"message", QJsonArray{"Discard?"}}},
         "invalid args `message` for command `dialog_message`: expected a string, found an array"},
        {command::MessageDialog,
         {{"message", "Discard?"}, {"title", false}},
         "invalid args `title` for command `dialog_message`: expected a string, found a boolean"},
        {command::MessageDialog,
         {{"message", "Discard?"}, {"okCancel", "true"}},
         "invalid args `okCancel` for command `dialog_message`: expected a boolean, found a "
         "string"},
    };
    for (const Case& c : cases) {
        // The compact JSON of the arguments labels a failing case.
        SCOPED_TRACE(QJsonDocument(c.args).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(errorOf(run(c.command, c.args)), c.error);
    }
    EXPECT_TRUE(dialogs_.openCalls().empty());
    EXPECT_TRUE(dialogs_.saveCalls().empty());
    EXPECT_TRUE(dialogs_.messageCalls().empty());
}

// Each extension becomes a "*.ext" pattern, and the patterns are joined by spaces inside
// parentheses. A "*" stays as it is, and an empty list becomes "(*)".
TEST(NameFilter, ListsTheExtensionsAsPatterns) {
    EXPECT_EQ(nameFilter(DocumentFilterRecord), QStringLiteral("Quorvia Document (*.quorvia)"));
    EXPECT_EQ(
        nameFilter({QStringLiteral("Images"), {QStringLiteral("png"), QStringLiteral("svg")}}),
        QStringLiteral("Images (*.png *.svg)"));
    EXPECT_EQ(nameFilter({QStringLiteral("All Files"), {QStringLiteral("*")}}),
              QStringLiteral("All Files (*)"));
    EXPECT_EQ(nameFilter({QStringLiteral("Anything"), {}}), QStringLiteral("Anything (*)"));
}

// --- the Qt dialogs themselves, under the offscreen platform ------------------------------------

class QtDialogs : public testing::Test {
protected:
    // The service parents its dialogs to this shown window, so shownDialog can find them with
    // findChild.
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        window_.resize(800, 600);
        window_.show();
    }

    // Returns null when no dialog of that type is a child of the window. Otherwise it waits for
    // the dialog to become visible, failing the expectation but still returning the dialog if it
    // never shows.
    template <typename Dialog> Dialog* shownDialog() {
        Dialog* dialog = window_.findChild<Dialog*>();
        if (dialog) {
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return dialog->isVisible(); }));
        }
        return dialog;
    }

    QTemporaryDir folder_;
    QWidget window_;
    // Declared after window_, so the window exists before the service that uses it as parent.
    QtDialogService service_{&window_};
};

// The call returns an unfinished task while the dialog stays open, so the test drives the dialog
// itself and then waits for the answer. Both filter records become name filters, in the order
// given.
TEST_F(QtDialogs, OpenShowsAWindowModalFileDialogWithTheFiltersAndAnswersTheChosenFile) {
    const QString file = folder_.filePath(QStringLiteral("Poster.quorvia"));
    // The file has to exist, since the dialog only accepts existing files.
    ASSERT_TRUE(test::writeBytes(file, "{}"));

    auto answer = service_.openFile(
        {false, {DocumentFilterRecord, {QStringLiteral("Images"), {QStringLiteral("png")}}}});
    QFileDialog* dialog = shownDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(answer.isReady());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->nameFilters(), (QStringList{QStringLiteral("Quorvia Document (*.quorvia)"),
                                                  QStringLiteral("Images (*.png)")}));

    // Selecting the file inside the folder and accepting resolves the task with that full path.
    dialog->setDirectory(folder_.path());
    dialog->selectFile(file);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept is protected

    EXPECT_EQ(QCoro::waitFor(answer), std::optional<QString>(file));
}

// multiple true switches the dialog to ExistingFiles. The quoted, space-separated names select
// both files at once. The answer's order is not checked, only that it has both.
TEST_F(QtDialogs, OpenSeveralAnswersEveryChosenFile) {
    const QString a = folder_.filePath(QStringLiteral("a.png"));
    const QString b = folder_.filePath(QStringLiteral("b.png"));
    ASSERT_TRUE(test::writeBytes(a, "a") && test::writeBytes(b, "b"));

    auto answer = service_.openFiles({true, {}});
    QFileDialog* dialog = shownDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    dialog->setDirectory(folder_.path());
    dialog->selectFile(QStringLiteral("\"a.png\" \"b.png\""));
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept is protected

    const std::optional<QStringList> chosen = QCoro::waitFor(answer);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->size(), 2);
    EXPECT_TRUE(chosen->contains(a) && chosen->contains(b)) << chosen->join(", ").toStdString();
}

// Rejecting the dialog resolves the task with nullopt.
TEST_F(QtDialogs, CancellingAFileDialogAnswersNothing) {
    auto answer = service_.openFile({});
    QFileDialog* dialog = shownDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    EXPECT_EQ(QCoro::waitFor(answer), std::nullopt);
}

// A full default path sets both the dialog's directory (its parent folder) and the preselected
// file. Accepting without changes answers that same path.
TEST_F(QtDialogs, SaveSuggestsTheDefaultPathAndAnswersTheChosenOne) {
    const QString suggested = folder_.filePath(QStringLiteral("Poster.quorvia"));

    auto answer = service_.saveFile({suggested, {DocumentFilterRecord}});
    QFileDialog* dialog = shownDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(folder_.path()).absolutePath());
    EXPECT_EQ(dialog->selectedFiles(), QStringList{suggested});
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Quorvia Document (*.quorvia)")});
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept is protected

    EXPECT_EQ(QCoro::waitFor(answer), std::optional<QString>(suggested));
}

// A bare name still yields an absolute preselected path with that file name. Which folder it ends
// up in is not checked.
TEST_F(QtDialogs, ABareFileNameIsSuggestedInAFolder) {
    auto answer = service_.saveFile({QStringLiteral("Untitled.quorvia"), {}});
    QFileDialog* dialog = shownDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    const QFileInfo selected(dialog->selectedFiles().first());
    EXPECT_EQ(selected.fileName(), QStringLiteral("Untitled.quorvia"));
    EXPECT_TRUE(selected.isAbsolute());
    dialog->reject();
    EXPECT_EQ(QCoro::waitFor(answer), std::nullopt);
}

// Closes the same Ok/Cancel question in five ways, one per round. Only clicking Ok answers true;
// Cancel, Escape, Enter and closing the window all answer false.
TEST_F(QtDialogs, AQuestionHasOkAndCancelAndIsTrueOnlyForOk) {
    enum class Close { Ok, Cancel, Escape, Enter, Reject };
    for (const Close how : {Close::Ok, Close::Cancel, Close::Escape, Close::Enter, Close::Reject}) {
        // The enum's integer value labels a failing round.
        SCOPED_TRACE(static_cast<int>(how));
        auto answer =
            service_.message({QStringLiteral("Discard changes?"), QStringLiteral("Unsaved"), true});
        QMessageBox* box = shownDialog<QMessageBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->text(), QStringLiteral("Discard changes?"));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Unsaved"));
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);

        switch (how) {
        case Close::Ok:
            box->button(QMessageBox::Ok)->click();
            break;
        case Close::Cancel:
            box->button(QMessageBox::Cancel)->click();
            break;
        case Close::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Close::Enter: // the default button answers: a reflexive Enter must not discard
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Close::Reject:
            box->close();
            break;
        }
        // The message task resolves to a bool, which is compared directly with whether this round
        // clicked Ok.
        EXPECT_EQ(QCoro::waitFor(answer), how == Close::Ok);
        // The box is gone once answered, so the next round finds its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The check holds only after the deferred deletions above have run. Without that flush,
        // the next round's findChild could return this round's box.
        EXPECT_EQ(window_.findChild<QMessageBox*>(), nullptr);
    }
}

// With no title the box takes the application name. Without okCancel it has a single Ok button,
// and clicking it answers true.
TEST_F(QtDialogs, AMessageWithoutTitleIsTitledAfterTheApplicationAndHasOkAlone) {
    auto answer = service_.message({QStringLiteral("Saved"), std::nullopt, false});
    QMessageBox* box = shownDialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QCoreApplication::applicationName());
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(QCoro::waitFor(answer));
}

} // namespace
} // namespace quorvia::host
