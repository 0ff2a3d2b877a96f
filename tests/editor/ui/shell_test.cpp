// SPDX-License-Identifier: MIT
// The shell driven through real widgets: screens, window title, the discard question, panels,
// the file-name field, toasts and the error view.
#include "editor/canvas/canvas_view.h"
#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/ui/editor_root.h"
#include "editor/ui/editor_screen.h"
#include "editor/ui/error_boundary.h"
#include "editor/ui/home_screen.h"
#include "editor/ui/inline_rename_field.h"
#include "editor/ui/menu_bar.h"
#include "editor/ui/side_panels.h"
#include "editor/ui/toast_layer.h"
#include "editor/ui/ui_store.h"
#include "host/channel/command_channel.h"
#include "host/dialogs/dialog_service.h"
#include "tests/support/memory_storage.h"
#include "tests/support/scripted_dialog_service.h"
#include "tests/support/wait_until.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

namespace quorvia::ui {
namespace {

using quorvia::testing::waitUntil;

class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        host::registerDialogCommands(channel, dialogs);
        // Every requested title is recorded in order, so tests can check the latest window title.
        channel.provide(host::command::SetTitle, [this](host::CommandRequest request) {
            return recordTitle(request.args.value(QStringLiteral("title")).toString());
        });
        // A non-owning pointer to the storage is kept before ownership moves into the root. It
        // stays valid only while the root lives.
        auto memory = std::make_unique<test::MemoryStorage>();
        storage = memory.get();
        root = std::make_unique<EditorRoot>(channel, std::move(memory));
        root->resize(1440, 900);
        root->show();
        // Waits until the window is exposed so that visibility and geometry checks reflect a real
        // layout.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    }

    QCoro::Task<host::CommandResult> recordTitle(QString title) {
        titles << title;
        co_return host::CommandReply{};
    }

    EditorContext ctx() const { return root->context(); }
    Screen screen() const { return ctx().ui.state().screen; }
    EditorScreen* editorScreen() const {
        // The editor screen is the error boundary's content. qobject_cast yields null if the
        // content is not an EditorScreen, as when the boundary holds no built screen.
        return qobject_cast<EditorScreen*>(root->editorBoundary()->content());
    }
    // Returns an empty string until the first title is set.
    QString lastTitle() const { return titles.isEmpty() ? QString() : titles.last(); }

    void openEditor() {
        // The fresh document is clean, so New switches screens without asking.
        QTest::mouseClick(root->homeScreen()->newFileButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return screen() == Screen::Editor; }));
    }

    host::CommandChannel channel{QStringLiteral("main"), host::mainWindowGrants()};
    test::ScriptedDialogService dialogs;
    QStringList titles;
    test::MemoryStorage* storage = nullptr;
    std::unique_ptr<EditorRoot> root;
};

TEST_F(Shell, StartsHomeWithAFreshCleanDocument) {
    EXPECT_EQ(screen(), Screen::Home);
    EXPECT_EQ(lastTitle(), "Quorvia");
    EXPECT_TRUE(root->homeScreen()->isVisible());
    EXPECT_FALSE(ctx().file.state().dirty);
    EXPECT_EQ(ctx().file.state().fileName, "Untitled");
    // A fresh document starts with two nodes.
    EXPECT_EQ(ctx().document.state().document.nodes.size(), 2u);

    const auto texts = root->homeScreen()->findChildren<QLabel*>();
    QStringList shown;
    for (auto* label : texts)
        shown << label->text();
    EXPECT_TRUE(shown.contains("Quorvia"));
    EXPECT_TRUE(shown.contains("Design with frames, shapes, and text on an infinite canvas."));
    EXPECT_EQ(root->homeScreen()->newFileButton()->text(), "New file");
    EXPECT_EQ(root->homeScreen()->openFileButton()->text(), "Open file…");
}

TEST_F(Shell, NewFileOpensTheEditorWithoutAQuestionWhenClean) {
    openEditor();
    EXPECT_TRUE(dialogs.messageCalls().empty());
    EXPECT_TRUE(editorScreen()->isVisible());
    EXPECT_EQ(lastTitle(), "Untitled — Quorvia");

    ctx().file.markDirty();
    // A dirty document prefixes the title with a bullet.
    EXPECT_EQ(lastTitle(), "• Untitled — Quorvia");
    EXPECT_TRUE(editorScreen()->menuBar()->dirtyMark()->isVisible());
}

TEST_F(Shell, CtrlNOnTheHomeScreenActsAsNewFile) {
    QTest::keyClick(root->homeScreen(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return screen() == Screen::Editor; }));
}

TEST_F(Shell, HomeButtonAsksBeforeLeavingUnsavedChanges) {
    openEditor();
    ctx().file.markDirty();
    auto* home = editorScreen()->menuBar()->homeButton();

    // Scripts the answer to the next question: cancel, so the editor must stay open.
    dialogs.answerMessage(false);
    QTest::mouseClick(home, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialogs.messageCalls().size() == 1; }));
    // Gives a screen change time to happen, so that still being on the editor means none happened.
    QTest::qWait(20);
    EXPECT_EQ(screen(), Screen::Editor);
    EXPECT_EQ(dialogs.messageCalls()[0].message, "You have unsaved changes. Discard them?");
    EXPECT_TRUE(dialogs.messageCalls()[0].okCancel);

    dialogs.answerMessage(true);
    QTest::mouseClick(home, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen() == Screen::Home; }));
    EXPECT_EQ(lastTitle(), "Quorvia");
    // Going home keeps the document and its unsaved changes.
    EXPECT_TRUE(ctx().file.state().dirty);
}

TEST_F(Shell, NewFromHomeAsksAgainAboutALeftDirtyDocument) {
    openEditor();
    // Renaming makes the document dirty, which is why leaving it and later choosing New both ask.
    ctx().file.setFileName("Poster");
    dialogs.answerMessage(true);
    QTest::mouseClick(editorScreen()->menuBar()->homeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen() == Screen::Home; }));

    dialogs.answerMessage(false);
    QTest::mouseClick(root->homeScreen()->newFileButton(), Qt::LeftButton);
    // The second question comes from New on the home screen. The first came from the home button.
    ASSERT_TRUE(waitUntil([&] { return dialogs.messageCalls().size() == 2; }));
    QTest::qWait(20);
    EXPECT_EQ(screen(), Screen::Home);
    EXPECT_EQ(ctx().file.state().fileName, "Poster");

    dialogs.answerMessage(true);
    // Accepting replaces the document with a fresh, clean "Untitled" that has no path.
    QTest::mouseClick(root->homeScreen()->newFileButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen() == Screen::Editor; }));
    EXPECT_EQ(ctx().file.state().fileName, "Untitled");
    EXPECT_FALSE(ctx().file.state().dirty);
    EXPECT_FALSE(ctx().file.state().filePath.has_value());
}

TEST_F(Shell, PanelSwitchesHideAndRestoreThePanels) {
    openEditor();
    auto* screenWidget = editorScreen();
    auto* bar = screenWidget->menuBar();
    EXPECT_EQ(bar->leftPanelSwitch()->toolTip(), "Hide layers panel");
    EXPECT_EQ(bar->rightPanelSwitch()->toolTip(), "Hide properties panel");

    // Selects the third tab, Assets, so the test can check it survives hiding and showing.
    QTest::mouseClick(screenWidget->leftPanel()->tab(2), Qt::LeftButton);
    EXPECT_EQ(ctx().ui.state().leftPanelTab, LeftPanelTab::Assets);
    const int canvasWidth = screenWidget->canvas()->width();

    QTest::mouseClick(bar->leftPanelSwitch(), Qt::LeftButton);
    QTest::mouseClick(bar->rightPanelSwitch(), Qt::LeftButton);
    EXPECT_FALSE(screenWidget->leftPanel()->isVisible());
    EXPECT_FALSE(screenWidget->rightPanel()->isVisible());
    EXPECT_EQ(bar->leftPanelSwitch()->toolTip(), "Show layers panel");
    EXPECT_EQ(bar->rightPanelSwitch()->toolTip(), "Show properties panel");
    // The canvas widens by 480 px, the two 240 px panels together. The test polls because the
    // layout settles on a later event loop turn.
    ASSERT_TRUE(waitUntil([&] { return screenWidget->canvas()->width() == canvasWidth + 480; }));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(screenWidget->toolbar()->isVisible());
    EXPECT_TRUE(screenWidget->pageStrip()->isVisible());

    QTest::mouseClick(bar->leftPanelSwitch(), Qt::LeftButton);
    QTest::mouseClick(bar->rightPanelSwitch(), Qt::LeftButton);
    EXPECT_TRUE(screenWidget->leftPanel()->isVisible());
    EXPECT_TRUE(screenWidget->rightPanel()->isVisible());
    // Showing the panels again keeps the tab that was chosen before hiding.
    EXPECT_EQ(screenWidget->leftPanel()->pages()->currentIndex(), 2);
    EXPECT_TRUE(screenWidget->leftPanel()->tab(2)->isChecked());
}

TEST_F(Shell, EditorFrameHasItsFixedSizesAndTexts) {
    openEditor();
    auto* s = editorScreen();
    EXPECT_EQ(s->menuBar()->height(), 40);
    EXPECT_EQ(s->toolbar()->height(), 40);
    EXPECT_EQ(s->pageStrip()->height(), 36);
    EXPECT_EQ(s->leftPanel()->width(), 240);
    EXPECT_EQ(s->rightPanel()->width(), 240);
    // 1440 minus two 240 px panels leaves 960 px for the canvas.
    EXPECT_EQ(s->canvas()->width(), 1440 - 480);
    EXPECT_EQ(s->leftPanel()->tab(0)->text(), "Layers");
    EXPECT_EQ(s->leftPanel()->tab(1)->text(), "Pages");
    EXPECT_EQ(s->leftPanel()->tab(2)->text(), "Assets");
    EXPECT_EQ(s->menuBar()->fileNameField()->label()->toolTip(), "Click to rename file");
    QStringList rightTexts;
    for (auto* label : s->rightPanel()->findChildren<QLabel*>())
        rightTexts << label->text();
    EXPECT_TRUE(rightTexts.contains("Design"));
    EXPECT_TRUE(rightTexts.contains("Select a layer to edit its properties."));
}

TEST_F(Shell, NarrowWindowsHideTheFileNameThenTheMenus) {
    openEditor();
    auto* bar = editorScreen()->menuBar();
    struct Case {
        int width;
        bool fileName;
        bool menus;
    };
    // At 1000 px both show, at 767 px the file name hides, and at 639 px the menus hide too. Going
    // back to 800 px shows that widening restores both.
    for (const Case c : {Case{1000, true, true}, Case{767, false, true}, Case{639, false, false},
                         Case{800, true, true}}) {
        root->resize(c.width, 700);
        QTest::qWait(10);
        // Checks the field's container, since the container is what gets hidden.
        EXPECT_EQ(bar->fileNameField()->parentWidget()->isVisible(), c.fileName) << c.width;
        EXPECT_EQ(bar->menuTitles()->isVisible(), c.menus) << c.width;
    }
}

TEST_F(Shell, FileNameFieldRenamesOnCommitAndIgnoresBlankNames) {
    openEditor();
    auto* field = editorScreen()->menuBar()->fileNameField();
    // Clicks the label to start editing, selects all so the typed text replaces the old name, then
    // finishes with Return to commit or Escape to cancel.
    auto rename = [&](const QString& text, Qt::Key finish) {
        QTest::mouseClick(field->label(), Qt::LeftButton);
        EXPECT_TRUE(field->isEditing());
        field->editor()->selectAll();
        QTest::keyClicks(field->editor(), text);
        QTest::keyClick(field->editor(), finish);
    };

    // A name of only spaces is ignored: the name stays "Untitled" and the document stays clean.
    rename(QStringLiteral("   "), Qt::Key_Return);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(ctx().file.state().fileName, "Untitled");
    EXPECT_FALSE(ctx().file.state().dirty);

    rename(QStringLiteral("Draft"), Qt::Key_Escape);
    EXPECT_EQ(ctx().file.state().fileName, "Untitled");
    EXPECT_EQ(field->value(), "Untitled");

    // Surrounding spaces are trimmed. The committed name marks the document dirty and shows in the
    // title.
    rename(QStringLiteral("  Poster  "), Qt::Key_Return);
    EXPECT_EQ(ctx().file.state().fileName, "Poster");
    EXPECT_TRUE(ctx().file.state().dirty);
    EXPECT_EQ(field->value(), "Poster");
    EXPECT_EQ(lastTitle(), "• Poster — Quorvia");
}

TEST_F(Shell, ToastShowsOneAtATimeAndClearsAfterItsTime) {
    auto* label = root->toastLayer()->toastLabel();
    // The layer lets mouse events pass through to the widgets under it.
    EXPECT_TRUE(root->toastLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));

    ctx().ui.showToast("Saved");
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), "Saved");
    EXPECT_EQ(label->property("variant").toString(), "default");
    // Bottom centre, 24 px above the bottom edge.
    const QRect box = label->geometry();
    // QRect::bottom() is inclusive, so one is added to get the bottom edge. With a 900 px window,
    // the edge sits at 876.
    EXPECT_EQ(box.bottom() + 1, root->height() - 24);
    EXPECT_NEAR(box.center().x(), root->width() / 2, 1);

    // After 1500 ms, the second toast replaces the first. Another 1500 ms makes 3000 ms since the
    // first, past its 2500 ms, yet the toast must still show. This shows its clock restarted.
    QTest::qWait(1500);
    ctx().ui.showToast("Could not save file: disk full", ToastVariant::Error);
    EXPECT_EQ(label->text(), "Could not save file: disk full");
    EXPECT_EQ(label->property("variant").toString(), "error");
    // The replacement gets a full 2500 ms of its own: still there after the first one's time.
    QTest::qWait(1500);
    EXPECT_TRUE(ctx().ui.state().toast.has_value());
    EXPECT_TRUE(label->isVisible());
    // Allows up to 3000 ms for the roughly 1000 ms the replacement has left.
    EXPECT_TRUE(waitUntil([&] { return !ctx().ui.state().toast.has_value(); }, 3000));
    EXPECT_FALSE(label->isVisible());
}

TEST_F(Shell, SystemContextMenusAreSuppressed) {
    openEditor();
    auto* field = editorScreen()->menuBar()->fileNameField()->editor();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                            field->mapToGlobal(QPoint(2, 2)));
    // The application-wide filter takes the event before the field could open its own menu.
    EXPECT_TRUE(QApplication::sendEvent(field, &event));
    // No popup menu may be open after the event.
    EXPECT_FALSE(QApplication::activePopupWidget());
}

TEST(ErrorBoundary, ShowsTheErrorViewAndBuildsAgainOnTryAgain) {
    // The first build throws, so the boundary starts out showing the error view. The second build
    // succeeds.
    int builds = 0;
    ErrorBoundary boundary(QStringLiteral("Editor failed to load"),
                           [&](QWidget* parent) -> QWidget* {
                               if (++builds == 1)
                                   throw std::runtime_error("layout exploded");
                               return new QLabel(QStringLiteral("content"), parent);
                           });
    boundary.show();
    EXPECT_TRUE(boundary.hasFailed());
    EXPECT_EQ(boundary.errorTitle()->text(), "Editor failed to load");
    EXPECT_EQ(boundary.errorMessage()->text(), "layout exploded");
    EXPECT_EQ(boundary.tryAgainButton()->text(), "Try again");

    // Try again calls the builder once more and shows the new content.
    QTest::mouseClick(boundary.tryAgainButton(), Qt::LeftButton);
    EXPECT_FALSE(boundary.hasFailed());
    EXPECT_EQ(builds, 2);
    ASSERT_NE(boundary.content(), nullptr);
    EXPECT_TRUE(boundary.content()->isVisible());

    // A failure in a later update of the content is caught by the same boundary.
    EXPECT_FALSE(ErrorBoundary::guardFrom(boundary.content(), "a refresh",
                                          [] { throw std::runtime_error("bad node"); }));
    // guardFrom reports the failure with false, and the boundary holding that content switches to
    // the error view with the thrown message.
    EXPECT_TRUE(boundary.hasFailed());
    EXPECT_EQ(boundary.errorMessage()->text(), "bad node");
}

// A widget whose drawing fails while `failing` is set.
class FailingPainter : public QWidget {
public:
    // Holds a reference to the caller's flag so the test can switch failure on and off. The flag
    // must outlive the widget; in the tests it is declared before the boundary, so it does.
    FailingPainter(QWidget* parent, const bool& failing) : QWidget(parent), failing_(failing) {}
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        // Counts every attempt before drawing, so a paint that throws is still counted.
        ++paints;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (failing_)
            throw std::runtime_error("cannot draw node");
    }

private:
    const bool& failing_;
};

TEST(ErrorBoundary, AFailureWhilePaintingShowsTheErrorViewInsteadOfEndingTheProcess) {
    bool failing = false;
    FailingPainter* painter = nullptr;
    ErrorBoundary boundary(QStringLiteral("Editor failed to load"), [&](QWidget* parent) {
        auto* content = new QWidget(parent);
        auto* layout = new QVBoxLayout(content);
        // The builder stores the new widget in painter each time it runs, so the test always
        // observes the current one.
        painter = new FailingPainter(content, failing); // nested, as the canvas is
        layout->addWidget(painter);
        return content;
    });
    boundary.resize(400, 300);
    boundary.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&boundary));
    // Waits for one successful paint so the later failure is known to come from the flag.
    ASSERT_TRUE(QTest::qWaitFor([&] { return painter->paints > 0; }));
    EXPECT_FALSE(boundary.hasFailed());

    failing = true;
    painter->update(); // drawn on the next turn of the event loop, as every repaint is
    ASSERT_TRUE(QTest::qWaitFor([&] { return boundary.hasFailed(); }));
    EXPECT_EQ(boundary.errorTitle()->text(), "Editor failed to load");
    EXPECT_EQ(boundary.errorMessage()->text(), "cannot draw node");

    failing = false;
    QTest::mouseClick(boundary.tryAgainButton(), Qt::LeftButton);
    EXPECT_FALSE(boundary.hasFailed());
    // Try again built a new FailingPainter with a zero count, so any paint proves the rebuilt
    // content drew.
    EXPECT_TRUE(QTest::qWaitFor([&] { return painter->paints > 0; }));
    EXPECT_FALSE(boundary.hasFailed());
}

// A scroll area draws its viewport from its own paintEvent, which Qt reaches through the event
// filter it sets on the viewport.
class FailingScrollArea : public QAbstractScrollArea {
public:
    FailingScrollArea(QWidget* parent, const bool& failing)
        : QAbstractScrollArea(parent), failing_(failing) {}
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        // Paints on the viewport, which works here because this handler is reached from the
        // viewport's own paint event.
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), Qt::white);
        if (failing_)
            throw std::runtime_error("cannot draw row");
    }

private:
    const bool& failing_;
};

TEST(ErrorBoundary, AScrollAreaInsideItPaintsAndItsFailuresAreCaught) {
    bool failing = false;
    FailingScrollArea* area = nullptr;
    ErrorBoundary boundary(QStringLiteral("Editor failed to load"), [&](QWidget* parent) {
        area = new FailingScrollArea(parent, failing);
        return area;
    });
    boundary.resize(400, 300);
    boundary.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&boundary));
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->paints > 0; }));
    // A white centre pixel shows the viewport was painted through the boundary.
    EXPECT_EQ(boundary.grab().toImage().pixelColor(200, 150), QColor(Qt::white));

    failing = true;
    // The repaint is requested on the viewport, since that is where the area's drawing is
    // triggered.
    area->viewport()->update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boundary.hasFailed(); }));
    EXPECT_EQ(boundary.errorMessage()->text(), "cannot draw row");
}

TEST(ErrorBoundary, WithoutATitleSaysSomethingWentWrong) {
    // An empty title falls back to "Something went wrong".
    ErrorBoundary boundary(QString(), [](QWidget*) -> QWidget* { throw std::runtime_error("x"); });
    EXPECT_EQ(boundary.errorTitle()->text(), "Something went wrong");
}

} // namespace
} // namespace quorvia::ui
