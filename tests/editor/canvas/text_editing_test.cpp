// SPDX-License-Identifier: MIT
// On-canvas text editing: making texts, typing into them, committing and cancelling.
#include "editor/model/model.h"
#include "tests/editor/canvas/canvas_harness.h"

#include <QLineEdit>

namespace quorvia::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TextEditing : public CanvasHarness {
protected:
    // The window is shown because focus and isVisible() checks need a visible top-level widget.
    void SetUp() override {
        CanvasHarness::SetUp();
        showWindow();
    }
    TextOverlay* editor() const { return canvas->textEditor(); }
    // The field being visible is taken as the sign that a text edit is open.
    bool editing() const { return editor()->isVisible(); }
    // Lets the field take the focus and select its text, as it does on the next frame.
    void settle() { QApplication::processEvents(); }
    // Settles before typing, so the keys reach a focused field whose existing text is selected and
    // gets replaced.
    void type(const QString& text) {
        settle();
        QTest::keyClicks(editor(), text);
    }
    // Records a test failure unless exactly one text node exists, then returns the first one.
    const Node& onlyText() const {
        const auto texts = nodesOfType(NodeType::Text);
        EXPECT_EQ(texts.size(), 1u);
        return *texts.front();
    }
    // Sets the width from estimateTextWidth at size 32, so a node made here matches one sized by
    // the editor.
    Node textNode(std::string id, std::string text, Point at) const {
        Node node = makeNode(std::move(id), NodeType::Text, "page-1");
        node.name = "Greeting";
        node.x = at.x;
        node.y = at.y;
        node.text = std::move(text);
        node.fontSize = 32;
        node.lineHeight = 1.2;
        node.fill = "#000000";
        node.fontFamily = "Inter, sans-serif";
        node.width = estimateTextWidth(*node.text, 32);
        return node;
    }
};

// At zoom 4 the click (41.6, 82.4) is world (10.4, 20.6), which snaps to (10, 21). An empty text
// starts 1 unit wide. Clicking away with it still empty deletes it. That is two undo steps,
// creation and deletion, and undoing them in turn brings the empty text back and then removes it.
TEST_F(TextEditing, TheTextToolMakesASnappedTextAndLeavingItEmptyRemovesItAgain) {
    use(CanvasTool::Text);
    store.setCamera({0, 0, 4});
    click({41.6, 82.4}); // (10.4, 20.6)
    const Node& made = onlyText();
    EXPECT_EQ(made.name, "Text 1");
    EXPECT_EQ((Point{made.x, made.y}), (Point{10, 21}));
    EXPECT_EQ(made.text, "");
    EXPECT_EQ(made.fontSize, 32);
    EXPECT_EQ(made.fontFamily, "Inter, sans-serif");
    EXPECT_EQ(made.lineHeight, 1.2);
    EXPECT_EQ(made.width, 1);
    EXPECT_EQ(made.sortOrder, 0);
    EXPECT_THAT(selection(), ElementsAre(made.id));
    EXPECT_TRUE(editing());
    settle();
    EXPECT_TRUE(editor()->hasFocus());

    use(CanvasTool::Move);
    click({600, 600});
    EXPECT_FALSE(editing());
    EXPECT_TRUE(nodesOfType(NodeType::Text).empty());
    EXPECT_EQ(store.steps(), 2u);
    store.undo();
    EXPECT_EQ(onlyText().text, ""); // the deletion undone
    store.undo();
    EXPECT_TRUE(nodesOfType(NodeType::Text).empty());
}

// Marks the file saved after the text is made, so typing can be shown to leave it clean. Nine
// characters estimate 9 × 32 × 0.56 = 161.28. Enter trims the text to "hello", which renames the
// layer and re-estimates 5 × 32 × 0.56 = 89.6, all as one new step.
TEST_F(TextEditing, TypingGoesLiveIntoTheNodeAndEnterKeepsItTrimmed) {
    use(CanvasTool::Text);
    click({100, 100});
    file.markSaved("/tmp/t.quorvia", "t.quorvia");
    type(QStringLiteral("  hello  "));
    EXPECT_EQ(onlyText().text, "  hello  ");
    EXPECT_DOUBLE_EQ(*onlyText().width, 9 * 32 * 0.56);
    EXPECT_EQ(store.steps(), 1u); // typing records nothing
    EXPECT_FALSE(dirty());

    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_FALSE(editing());
    const Node& kept = onlyText();
    EXPECT_EQ(kept.text, "hello");
    EXPECT_EQ(kept.name, "hello");
    EXPECT_DOUBLE_EQ(*kept.width, 89.6);
    EXPECT_EQ(store.steps(), 2u);
    EXPECT_TRUE(dirty());
}

// The name is cut to 24 characters, here ending in "jump", while the text is kept whole.
TEST_F(TextEditing, TheLayerIsNamedAfterTheFirstTwentyFourCharacters) {
    use(CanvasTool::Text);
    click({100, 100});
    type(QStringLiteral("The quick brown fox jumps over the lazy dog"));
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(onlyText().name, "The quick brown fox jump");
    EXPECT_EQ(onlyText().text, "The quick brown fox jumps over the lazy dog");
}

// Escape keeps the live-typed "ab" but not the rename, and adds no step. The second click makes
// another text; Escape with only spaces in it removes that text, leaving one.
TEST_F(TextEditing, EscapeKeepsWhatWasTypedUnderTheOldNameAndDropsAnEmptyText) {
    use(CanvasTool::Text);
    click({100, 100});
    type(QStringLiteral("ab"));
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_FALSE(editing());
    EXPECT_EQ(onlyText().text, "ab");
    EXPECT_EQ(onlyText().name, "Text 1");
    EXPECT_EQ(store.steps(), 1u);

    click({300, 300});
    type(QStringLiteral("   "));
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(nodesOfType(NodeType::Text).size(), 1u);
}

// Typing goes live into the node without a step. The commit's step therefore holds the untrimmed
// "Hello  " as its earlier state, so undo gives that back, not "Hi", under the old name.
TEST_F(TextEditing, UndoAfterAnEditRestoresTheTextAsTypedUnderItsOldName) {
    put(textNode("greeting", "Hi", {100, 100}));
    doubleClick({110, 110});
    ASSERT_TRUE(editing());
    EXPECT_EQ(editor()->text(), QStringLiteral("Hi"));
    type(QStringLiteral("Hello  ")); // replaces the selected text
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(store.at("greeting").text, "Hello");
    EXPECT_EQ(store.at("greeting").name, "Hello");
    store.undo();
    EXPECT_EQ(store.at("greeting").text, "Hello  ");
    EXPECT_EQ(store.at("greeting").name, "Greeting");
}

// A double click with the Scale tool only selects. A Text-tool press on an existing text opens it
// without making a node or a step.
TEST_F(TextEditing, OnlyTheMoveToolsDoubleClickAndTheTextToolsPressOpenAText) {
    put(textNode("greeting", "Hi", {100, 100}));
    use(CanvasTool::Scale);
    doubleClick({110, 110});
    EXPECT_THAT(selection(), ElementsAre("greeting"));
    EXPECT_FALSE(editing());

    use(CanvasTool::Text);
    click({110, 110});
    EXPECT_TRUE(editing());
    EXPECT_EQ(nodesOfType(NodeType::Text).size(), 1u);
    EXPECT_EQ(store.steps(), 0u);
}

// A style sheet on the window must not change the field's font; it stays at the node's 32 pixels
// at zoom 1.
TEST_F(TextEditing, TheFieldKeepsTheNodesSizeUnderTheApplicationsChromeFont) {
    window->setStyleSheet(QStringLiteral("* { font-size: 11px; }"));
    use(CanvasTool::Text);
    click({10, 21});
    ASSERT_TRUE(editing());
    EXPECT_EQ(editor()->font().pixelSize(), 32);
}

// Screen position is world × zoom + camera offset: (50 − 30) / 2 = 10 and (82 − 40) / 2 = 21. The
// font is 32 × 2 = 64 pixels. The width 3 × 32 × 0.56 × 2 = 107.52 shows as 108, and the height 64
// × 1.2 = 76.8 as 77. With the camera at (0, 0, 2) the field moves to (20, 42).
TEST_F(TextEditing, TheFieldSitsOnTheNodeAndScalesWithTheZoom) {
    store.setCamera({30, 40, 2});
    use(CanvasTool::Text);
    click({50, 82}); // (10, 21)
    EXPECT_EQ(editor()->geometry().topLeft(), QPoint(50, 82));
    EXPECT_EQ(editor()->font().pixelSize(), 64);
    EXPECT_EQ(editor()->width(), 2); // an empty text still shows its caret
    type(QStringLiteral("abc"));
    // Twice the estimate, 3 × 32 × 0.56, and one 1.2 line of the 64-pixel font.
    EXPECT_EQ(editor()->width(), 108);
    EXPECT_EQ(editor()->height(), 77);
    store.setCamera({0, 0, 2}); // it follows the view while typing
    EXPECT_EQ(editor()->geometry().topLeft(), QPoint(20, 42));
}

// Shift+Enter adds a newline instead of committing; the field's height does not grow with it.
TEST_F(TextEditing, ShiftEnterStartsALineInAFieldThatStaysOneLineTall) {
    use(CanvasTool::Text);
    click({100, 100});
    type(QStringLiteral("ab"));
    const int height = editor()->height();
    QTest::keyClick(editor(), Qt::Key_Return, Qt::ShiftModifier);
    type(QStringLiteral("cd"));
    EXPECT_TRUE(editing());
    EXPECT_EQ(editor()->height(), height);
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(onlyText().text, "ab\ncd");
}

TEST_F(TextEditing, ANewTextGoesIntoTheSelectedFrame) {
    put(makeNode("frame", NodeType::Frame, "page-1", {0, 0, 400, 400}));
    put(rect("inside", {300, 300, 20, 20}, "frame"));
    store.select({"frame"});
    use(CanvasTool::Text);
    click({50, 50});
    EXPECT_EQ(onlyText().parentId, "frame");
    EXPECT_EQ(onlyText().sortOrder, 1); // after the frame's one child
}

// A space typed into the field must not count as the held Space that pans.
TEST_F(TextEditing, KeysTypedInTheFieldStayInIt) {
    use(CanvasTool::Text);
    click({100, 100});
    type(QStringLiteral("a b"));
    EXPECT_FALSE(canvas->gestures().spaceHeld());
    EXPECT_EQ(onlyText().text, "a b");
}

// Moving focus to another widget commits like Enter: the text is trimmed and a second undo step is
// added.
TEST_F(TextEditing, LosingTheFocusCommits) {
    auto* field = new QLineEdit(window.get());
    field->setGeometry(0, 0, 10, 10);
    field->show();
    use(CanvasTool::Text);
    click({100, 100});
    type(QStringLiteral(" kept "));
    field->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(editing());
    EXPECT_EQ(onlyText().text, "kept");
    EXPECT_EQ(store.steps(), 2u);
}

// redInk counts strongly red pixels in the 100 × 30 area under the node, with the field hidden so
// only the surface is grabbed. It shows the field again only if an edit is still open. Once
// editing, the surface must draw none of the node's red text.
TEST_F(TextEditing, TheEditedTextIsNotDrawnWhileItsFieldShowsIt) {
    Node shown = textNode("greeting", "MMMMMM", {100, 100});
    shown.fill = "#FF0000";
    put(shown);
    const auto redInk = [&] {
        // The surface alone, without the field laid over it.
        editor()->hide();
        const QImage frame = canvas->grab().toImage();
        if (canvas->gestures().textEdit())
            editor()->show();
        int red = 0;
        for (int x = 100; x < 200; ++x)
            for (int y = 100; y < 130; ++y) {
                const QColor c = frame.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 80;
            }
        return red;
    };
    EXPECT_GT(redInk(), 50);
    doubleClick({110, 110});
    ASSERT_TRUE(canvas->gestures().textEdit());
    EXPECT_EQ(redInk(), 0);
}

} // namespace
} // namespace quorvia::test
