// SPDX-License-Identifier: MIT
// The pages tab and the page strip, driven through their widgets on the editor screen: the
// switch, rename and delete parts they share, adding pages, and names that could break them.
#include "editor/ui/inline_rename_field.h"
#include "editor/ui/page_strip.h"
#include "editor/ui/pages_panel.h"
#include "editor/ui/side_panels.h"
#include "host/channel/host_calls.h"
#include "tests/editor/ui/editor_fixture.h"

#include <QCoro/QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace quorvia::ui::test {
namespace {

// Which of the two page lists a case drives; nameOf labels failure messages with it.
enum class List { Panel, Strip };

const char* nameOf(List list) {
    return list == List::Panel ? "pages tab" : "page strip";
}

// Both lists show the same pages, and each test starts with the Pages tab selected.
class PageLists : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        ui().setLeftPanelTab(LeftPanelTab::Pages);
    }

    // The pages panel is found as a child of the left panel's page 1.
    PagesPanel* panel() const { return screen()->leftPanel()->page(1)->findChild<PagesPanel*>(); }
    // qobject_cast yields null if the screen's strip is not a PageStrip.
    PageStrip* strip() const { return qobject_cast<PageStrip*>(screen()->pageStrip()); }

    // Both lists hand out a PageItemList, so the same checks run on rows and on tabs.
    const PageItemList& items(List list) const {
        return list == List::Panel ? panel()->rows() : strip()->tabs();
    }
    PageItem* itemOf(List list, const std::string& pageId) const {
        return items(list).item(pageId);
    }
    QToolButton* addButtonOf(List list) const {
        return list == List::Panel ? panel()->addButton() : strip()->addButton();
    }
    // Gives the list other than the one passed in, so a page can be deleted from one list while it
    // is being edited in the other.
    static List other(List list) { return list == List::Panel ? List::Strip : List::Panel; }

    // Page ids in the document's order.
    std::vector<std::string> pageIds() const {
        std::vector<std::string> ids;
        for (const auto& page : doc().getPages())
            ids.push_back(page->id);
        return ids;
    }

    // The items of a list as (page id, name shown) in their order on screen, for comparing
    // with the document's pages.
    std::vector<std::pair<std::string, QString>> shown(List list) const {
        // These pairs are compared, order and names, against expected(), which reads the store the
        // same way.
        std::vector<std::pair<std::string, QString>> result;
        for (const PageItem* item : items(list).items())
            result.emplace_back(item->pageId(), item->nameField()->value());
        return result;
    }
    std::vector<std::pair<std::string, QString>> expected() const {
        std::vector<std::pair<std::string, QString>> result;
        for (const auto& page : doc().getPages())
            result.emplace_back(page->id, QString::fromStdString(page->name));
        return result;
    }

    // As if the document had just been saved.
    void markClean() { file().markSaved(path("Pages.quorvia").toStdString(), "Pages"); }

    // Adds a page, then forgets that the document changed.
    std::string addCleanPage() {
        // doc().addPage returns the new id, and markClean then hides its dirty mark.
        const std::string id = doc().addPage();
        markClean();
        return id;
    }

    // Waits until every dialog answer handed out so far has been acted on: answers arrive in
    // order on later turns of the event loop, so one more question answered means the earlier
    // ones are done.
    void settleDialogs() {
        // Queues a No so the settle question is answered without user input.
        dialogs.answerMessage(false);
        // Blocks in a nested loop until the host confirm returns. This question adds one entry to
        // messageCalls.
        QCoro::waitFor(host::confirm(channel, QStringLiteral("settle")));
    }

    void startRenaming(PageItem* item) {
        // A double-click on the name label opens the editor. Both asserts stop the calling test if
        // editing did not start with the focus in the editor.
        QTest::mouseDClick(item->nameField()->label(), Qt::LeftButton);
        ASSERT_TRUE(item->nameField()->isEditing());
        ASSERT_TRUE(item->nameField()->editor()->hasFocus());
    }
};

// Every test runs its checks on the panel first, then on the strip.
constexpr List BothLists[] = {List::Panel, List::Strip};

TEST_F(PageLists, DeleteControlsOnlyWithMoreThanOnePageAndEveryPartIsLabelled) {
    for (const List list : BothLists) {
        // The fixture's document starts with one page, "page-1", whose delete button is hidden.
        const PageItem* only = itemOf(list, "page-1");
        ASSERT_NE(only, nullptr) << nameOf(list);
        EXPECT_TRUE(only->deleteButton()->isHidden()) << nameOf(list);
    }
    // Once there is a second page, every item shows its delete button. Labels are built from the
    // name field, so they follow the shown name.
    const std::string second = addCleanPage();
    for (const List list : BothLists) {
        ASSERT_EQ(shown(list), expected()) << nameOf(list);
        for (const PageItem* item : items(list).items()) {
            const QString name = item->nameField()->value();
            EXPECT_FALSE(item->deleteButton()->isHidden()) << nameOf(list);
            EXPECT_EQ(item->deleteButton()->accessibleName(), "Delete " + name);
            EXPECT_EQ(item->deleteButton()->toolTip(), "Delete " + name);
            EXPECT_EQ(item->switchButton()->accessibleName(), "Switch to " + name);
            EXPECT_EQ(item->switchButton()->toolTip(), "Switch to " + name);
            EXPECT_EQ(item->nameField()->label()->toolTip(), "Double-click to rename page");
        }
        // The add buttons are labelled the same in both lists.
        EXPECT_EQ(addButtonOf(list)->accessibleName(), "Add page");
        EXPECT_EQ(addButtonOf(list)->toolTip(), "Add page");
    }
    // Only the panel row's delete button is checked for text; the tab's is not.
    EXPECT_EQ(itemOf(List::Panel, "page-1")->deleteButton()->text(), "Delete");

    // Deleting back to one page hides the delete button again.
    ASSERT_TRUE(doc().deletePage(second));
    for (const List list : BothLists)
        EXPECT_TRUE(itemOf(list, "page-1")->deleteButton()->isHidden()) << nameOf(list);
}

TEST_F(PageLists, AddPageSwitchesToTheNewPageAndMarksDirty) {
    for (const List list : BothLists) {
        // The file is cleaned before each click, so the dirty check reflects that click.
        markClean();
        const std::size_t before = doc().getPages().size();
        QTest::mouseClick(addButtonOf(list), Qt::LeftButton);
        ASSERT_EQ(doc().getPages().size(), before + 1) << nameOf(list);
        // The new page is the last one in the document.
        const std::string added = doc().getPages().back()->id;
        EXPECT_EQ(activePage(), added) << nameOf(list);
        EXPECT_TRUE(file().state().dirty) << nameOf(list);
        // Both lists reflect the add, whichever one was clicked, and both mark the new page
        // active.
        for (const List shownIn : BothLists) {
            EXPECT_EQ(shown(shownIn), expected()) << nameOf(shownIn);
            ASSERT_NE(items(shownIn).activeItem(), nullptr);
            EXPECT_EQ(items(shownIn).activeItem()->pageId(), added) << nameOf(shownIn);
        }
    }
}

TEST_F(PageLists, TheSwitchButtonSwitchesWithoutMarkingDirtyAndTheNameDoesNot) {
    const std::string second = addCleanPage();
    for (const List list : BothLists) {
        // Returns to the second page on each pass, so the switch to page-1 can be seen.
        doc().setActivePage(second);
        // A single click on the name label does not switch pages.
        QTest::mouseClick(itemOf(list, "page-1")->nameField()->label(), Qt::LeftButton);
        EXPECT_EQ(activePage(), second) << nameOf(list);

        QTest::mouseClick(itemOf(list, "page-1")->switchButton(), Qt::LeftButton);
        EXPECT_EQ(activePage(), "page-1") << nameOf(list);
        // Switching leaves the document clean.
        EXPECT_FALSE(file().state().dirty) << nameOf(list);
        EXPECT_TRUE(itemOf(list, "page-1")->isActive());
        EXPECT_FALSE(itemOf(list, second)->isActive());
        // The active state is also exposed as a dynamic "active" property, which style sheets can
        // match.
        EXPECT_EQ(itemOf(list, "page-1")->property("active").toBool(), true);
    }
}

TEST_F(PageLists, DeleteAsksTheQuestionAndDeletesOnlyOnOk) {
    for (const List list : BothLists) {
        // Each pass adds its own page, renames it to a name containing quotes, then cleans the
        // file.
        const std::string doomed = addCleanPage();
        doc().renameNode(doomed, "Drafts \"old\"");
        markClean();
        const std::size_t historyBefore = doc().state().past.size();
        const std::size_t asked = dialogs.messageCalls().size();

        // First answer: Cancel.
        dialogs.answerMessage(false);
        QTest::mouseClick(itemOf(list, doomed)->deleteButton(), Qt::LeftButton);
        settleDialogs();
        // Two calls are expected: the delete question and the settle question.
        ASSERT_EQ(dialogs.messageCalls().size(), asked + 2) << nameOf(list);
        const host::MessageOptions question = dialogs.messageCalls().at(asked);
        // The name is put inside the quotes as it stands, with its own quotes unescaped.
        EXPECT_EQ(question.message, "Delete page \"Drafts \"old\"\" and all its contents?");
        EXPECT_TRUE(question.okCancel);
        // After Cancel, the page, the clean state and the history are all unchanged.
        EXPECT_TRUE(doc().state().document.nodes.get(doomed)) << nameOf(list);
        EXPECT_FALSE(file().state().dirty) << nameOf(list);
        EXPECT_EQ(doc().state().past.size(), historyBefore);

        // Second answer: OK. The deletion finishes later, so the test waits for it.
        dialogs.answerMessage(true);
        QTest::mouseClick(itemOf(list, doomed)->deleteButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !doc().state().document.nodes.get(doomed); }))
            << nameOf(list);
        EXPECT_TRUE(file().state().dirty) << nameOf(list);
        // After the deletion page-1 is active, and both lists match the store.
        EXPECT_EQ(activePage(), "page-1");
        for (const List shownIn : BothLists)
            EXPECT_EQ(shown(shownIn), expected()) << nameOf(shownIn);
    }
}

TEST_F(PageLists, RenameByDoubleClickCommitsOnEnterOrLeavingAndEscapeRestores) {
    enum class End { Enter, FocusOut, Escape };
    struct Case {
        List list;
        End end;
        const char* typed;
        const char* result; // the page's name afterwards
    };
    // Rows run in order on page-1, so each starts from the name the previous row left. After
    // "Notes", a blank entry or an Escape leaves "Notes". "  Cover  " shows the trimming.
    const Case cases[] = {
        {List::Panel, End::Enter, "  Cover  ", "Cover"},
        {List::Strip, End::Enter, "Back", "Back"},
        {List::Panel, End::FocusOut, "Index", "Index"},
        {List::Strip, End::FocusOut, "Notes", "Notes"},
        {List::Panel, End::Enter, "   ", "Notes"}, // empty after trimming keeps the name
        {List::Panel, End::Escape, "Lost", "Notes"},
        {List::Strip, End::Escape, "Lost", "Notes"},
    };
    for (const Case& c : cases) {
        // Each row starts clean, so the dirty flag reflects this edit alone.
        markClean();
        const std::size_t historyBefore = doc().state().past.size();
        PageItem* item = itemOf(c.list, "page-1");
        startRenaming(item);
        // The editor opens holding the page's current name.
        EXPECT_EQ(item->nameField()->editor()->text(), QString::fromStdString(node("page-1").name));
        item->nameField()->editor()->setText(QString::fromUtf8(c.typed));
        switch (c.end) {
        case End::Enter:
            QTest::keyClick(item->nameField()->editor(), Qt::Key_Return);
            break;
        case End::FocusOut:
            // Moving the focus to the canvas ends editing the same way Enter does.
            screen()->canvas()->setFocus(Qt::OtherFocusReason);
            break;
        case End::Escape:
            QTest::keyClick(item->nameField()->editor(), Qt::Key_Escape);
            break;
        }
        EXPECT_FALSE(item->nameField()->isEditing()) << c.typed;
        EXPECT_EQ(node("page-1").name, c.result) << c.typed;
        // Enter and focus-out both commit. Even the blank entry ended with Enter marks the file
        // dirty and adds an undo step, though the name stays.
        const bool committed = c.end != End::Escape;
        EXPECT_EQ(file().state().dirty, committed) << c.typed;
        EXPECT_EQ(doc().state().past.size(), historyBefore + (committed ? 1 : 0)) << c.typed;
        // Both lists show the result, not only the one that was edited.
        for (const List list : BothLists)
            EXPECT_EQ(itemOf(list, "page-1")->nameField()->value(), c.result) << c.typed;
    }
}

TEST_F(PageLists, TheNameFollowsTheStoreUnlessItIsBeingEdited) {
    // A rename through the store reaches the names in both lists and the switch button's label.
    doc().renameNode("page-1", "Renamed elsewhere");
    for (const List list : BothLists) {
        const PageItem* item = itemOf(list, "page-1");
        EXPECT_EQ(item->nameField()->value(), "Renamed elsewhere");
        EXPECT_EQ(item->switchButton()->accessibleName(), "Switch to Renamed elsewhere");
    }

    PageItem* editing = itemOf(List::Strip, "page-1");
    startRenaming(editing);
    editing->nameField()->editor()->setText("Typed");
    // A store rename during editing leaves the editor's text alone but updates the other list.
    doc().renameNode("page-1", "Meanwhile");
    EXPECT_EQ(editing->nameField()->editor()->text(), "Typed");
    EXPECT_EQ(itemOf(List::Panel, "page-1")->nameField()->value(), "Meanwhile");
    // Enter then commits the typed name over the store's name.
    QTest::keyClick(editing->nameField()->editor(), Qt::Key_Return);
    EXPECT_EQ(node("page-1").name, "Typed");
}

// The rename field is open on a page's row or tab when that page disappears: the field goes
// with it, renames nothing, and the lists stay in step. A delete button pressed without moving
// the focus (keyboard, accessibility) leaves the field open; a mouse click on one takes the
// focus first, so the typed name is committed before the question.
TEST_F(PageLists, DeletingAPageWhileItsNameIsBeingEditedIsSafe) {
    enum class How { UndoOfAdd, OtherListsDelete, OwnDelete, MouseOnOtherList };
    struct Case {
        List editedIn;
        How how;
        int steps; // undo steps recorded (or, negative, taken back) by what happened
    };
    // UndoOfAdd takes back the add's step (-1), and a delete records one. A mouse click on the
    // other list records the committed rename and then the delete (2).
    const Case cases[] = {
        {List::Panel, How::UndoOfAdd, -1},       {List::Strip, How::UndoOfAdd, -1},
        {List::Panel, How::OtherListsDelete, 1}, {List::Strip, How::OtherListsDelete, 1},
        {List::Panel, How::OwnDelete, 1},        {List::Strip, How::OwnDelete, 1},
        {List::Panel, How::MouseOnOtherList, 2},
    };
    for (const Case& c : cases) {
        // Each case adds a fresh second page and marks the file clean before editing its name.
        const std::string second = doc().addPage();
        markClean();
        startRenaming(itemOf(c.editedIn, second));
        itemOf(c.editedIn, second)->nameField()->editor()->setText("Half typed");
        const std::size_t historyBefore = doc().state().past.size();
        const std::size_t asked = dialogs.messageCalls().size();

        // OwnDelete uses the list being edited; every other way uses the other list.
        const List deleteIn = c.how == How::OwnDelete ? c.editedIn : other(c.editedIn);
        switch (c.how) {
        case How::UndoOfAdd:
            doc().undo();
            break;
        case How::OtherListsDelete:
        case How::OwnDelete:
            dialogs.answerMessage(true);
            // click() presses the button without moving the focus, so the field is still editing
            // when the question is asked.
            itemOf(deleteIn, second)->deleteButton()->click();
            ASSERT_TRUE(itemOf(c.editedIn, second)->nameField()->isEditing());
            break;
        case How::MouseOnOtherList:
            dialogs.answerMessage(true);
            // A real mouse click moves the focus first. That commits "Half typed" before the
            // question, which quotes that name.
            QTest::mouseClick(itemOf(deleteIn, second)->deleteButton(), Qt::LeftButton);
            // At this point only the delete question has been asked.
            ASSERT_EQ(dialogs.messageCalls().size(), asked + 1);
            EXPECT_EQ(dialogs.messageCalls().back().message,
                      "Delete page \"Half typed\" and all its contents?");
            break;
        }
        // The deletion or the undo completes on a later turn of the event loop.
        ASSERT_TRUE(waitUntil([&] { return !doc().state().document.nodes.get(second); }));
        // Flushes widgets scheduled for deletion, so the child counts below see only live items.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(pageIds(), std::vector<std::string>{"page-1"});
        EXPECT_EQ(activePage(), "page-1");
        // page-1 keeps its name, so the half-typed name was applied to no other page.
        EXPECT_EQ(node("page-1").name, "Page 1");
        EXPECT_EQ(static_cast<int>(doc().state().past.size()),
                  static_cast<int>(historyBefore) + c.steps);
        // A direct undo leaves the file clean; every delete marks it dirty.
        EXPECT_EQ(file().state().dirty, c.how != How::UndoOfAdd);
        for (const List list : BothLists) {
            EXPECT_EQ(shown(list), expected()) << nameOf(list);
            const QWidget* holder = list == List::Panel ? static_cast<QWidget*>(panel()) : strip();
            // One PageItem remains in each list.
            EXPECT_EQ(holder->findChildren<PageItem*>().size(), 1);
        }
    }
}

TEST_F(PageLists, UndoAndRedoKeepTheListsInStep) {
    // Four history steps: two adds, a rename and the deletion of page-1.
    const std::string second = doc().addPage();
    const std::string third = doc().addPage();
    doc().renameNode(second, "Second");
    ASSERT_TRUE(doc().deletePage("page-1"));
    // After each step, checks that both lists match the store and mark the active page.
    const auto check = [&](const char* when) {
        for (const List list : BothLists) {
            EXPECT_EQ(shown(list), expected()) << nameOf(list) << " " << when;
            ASSERT_NE(items(list).activeItem(), nullptr) << when;
            EXPECT_EQ(items(list).activeItem()->pageId(), activePage()) << when;
        }
    };
    check("after the edits");
    for (int i = 0; i < 4; ++i) {
        doc().undo();
        check("undo");
    }
    // Four undos return to the single starting page.
    EXPECT_EQ(pageIds(), std::vector<std::string>{"page-1"});
    for (int i = 0; i < 4; ++i) {
        doc().redo();
        check("redo");
    }
    // Four redos leave the two added pages, with page-1 deleted again.
    EXPECT_EQ(pageIds(), (std::vector<std::string>{second, third}));
}

// Names that are empty, very long, right-to-left or emoji stay on one line and keep a tab
// within 200 px; the strip stays 36 px high.
TEST_F(PageLists, AwkwardNamesStayOnOneLineAndATabWithin200Px) {
    std::string emoji;
    // Repeats a fixed byte sequence 300 times to make a long emoji name.
    for (int i = 0; i < 300; ++i)
        emoji += "\xF0\x9F\x98\x80\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";
    // The cases: empty, 10,000 characters, right-to-left text, the emoji run, markup and a
    // newline.
    const std::vector<std::string> names = {
        "",
        std::string(10000, 'W'),
        "\u05E2\u05DE\u05D5\u05D3 \u05E8\u05D0\u05E9\u05D9 \u0627\u0644\u0635\u0641\u062D\u0629 "
        "\u0627\u0644\u0631\u0626\u064A\u0633\u064A\u0629 \u05E2\u05DE\u05D5\u05D3",
        emoji,
        "<b>bold</b> <img src=\"x\">",
        "two\nlines",
    };
    const std::string second = doc().addPage();
    // The height of one line, taken from the strip tab's label font.
    const int lineHeight =
        itemOf(List::Strip, second)->nameField()->label()->fontMetrics().height();
    for (const std::string& name : names) {
        // Renaming trims and refuses empty names, so the awkward name comes in as a file would.
        auto page = std::make_shared<Node>(node(second));
        page->name = name;
        // The whole node map is reloaded with the current camera, and the active page is set
        // afterwards.
        OrderedMap<NodePtr> nodes = doc().state().document.nodes;
        nodes.insertOrAssign(second, page);
        doc().loadDocument(std::move(nodes), doc().state().document.camera, {});
        doc().setActivePage(second);
        // Lets the lists rebuild from the loaded document.
        QApplication::processEvents();

        for (const List list : BothLists) {
            PageItem* item = itemOf(list, second);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->nameField()->value(), QString::fromStdString(name));
            const QLabel* label = item->nameField()->label();
            // At most one line plus 8 px tall, so the name with a newline must not add a line.
            EXPECT_LE(label->sizeHint().height(), lineHeight + 8) << nameOf(list);
            // Plain text format, so the markup name is shown as typed instead of being rendered.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_FALSE(label->wordWrap());
            // The label's right edge stays inside its item.
            EXPECT_LE(label->mapTo(item, QPoint(label->width(), 0)).x(), item->width())
                << nameOf(list);
        }
        const PageItem* tab = itemOf(List::Strip, second);
        // Even the 10,000-character name keeps the tab at most 200 px wide and wider than zero.
        EXPECT_LE(tab->width(), 200) << name.size();
        EXPECT_GT(tab->width(), 0);
        EXPECT_EQ(strip()->height(), 36);
        // The panel stays within 240 px.
        EXPECT_LE(panel()->width(), 240);
        EXPECT_FALSE(tab->deleteButton()->isHidden());
        // The delete button ends inside the tab.
        EXPECT_LE(tab->deleteButton()->geometry().right(), tab->width());
    }
}

TEST_F(PageLists, ManyPagesScrollSidewaysInTheStripAndDownInTheTab) {
    // Together with page-1 this makes 50 pages.
    for (int i = 0; i < 49; ++i)
        doc().addPage();
    ASSERT_EQ(doc().getPages().size(), 50u);
    QApplication::processEvents();
    // The strip gains a horizontal scroll range while its height stays 36 px.
    const QScrollBar* sideways = strip()->horizontalScrollBar();
    EXPECT_GT(sideways->maximum(), 0);
    EXPECT_EQ(strip()->height(), 36);

    // The panel's scroll area gains a vertical scroll range.
    const auto* down = panel()->findChild<QScrollArea*>()->verticalScrollBar();
    EXPECT_GT(down->maximum(), 0);

    // The new last page is active, and its tab is scrolled into view.
    const PageItem* last = items(List::Strip).activeItem();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->pageId(), activePage());
    // The active tab's rectangle, in viewport coordinates, must lie wholly inside the viewport.
    const QRect inView(last->mapTo(strip()->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(strip()->viewport()->rect().contains(inView));
}

} // namespace
} // namespace quorvia::ui::test
