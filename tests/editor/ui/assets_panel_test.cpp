// SPDX-License-Identifier: MIT
#include "editor/ui/assets_panel.h"
#include "editor/ui/property_controls.h"
#include "editor/ui/side_panels.h"
#include "tests/editor/ui/editor_fixture.h"

#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

namespace quorvia::ui::test {
namespace {

// Walks the whole map and returns the value reached last, which the tests read as the style an add
// button has just appended. The map must hold at least one entry, because the pointer is
// dereferenced without a check.
template <class V> const V& lastOf(const OrderedMap<V>& map) {
    const V* last = nullptr;
    for (const auto& [id, value] : map)
        last = &value;
    return *last;
}

// Every test starts with the left panel switched to the Assets tab.
class AssetsPanelTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        ui().setLeftPanelTab(LeftPanelTab::Assets);
        // Runs the queued events so the tab switch has taken effect before a test reads the
        // panel's rows or checks what is visible.
        QApplication::processEvents();
    }

    AssetsPanel* panel() const { return screen()->leftPanel()->assetsPanel(); }
    const Document& document() const { return doc().state().document; }
    // The length of the undo history, which the tests compare before and after an action to count
    // the steps it added.
    std::size_t undoSteps() const { return doc().state().past.size(); }

    // Starts from a saved document, so every dirty mark the test sees is the panel's.
    void startClean() {
        // Recording a save here clears the dirty flag, so a later dirty flag can only come from
        // the panel.
        file().markSaved(path("assets.quorvia").toStdString(), "assets");
        ASSERT_FALSE(file().state().dirty);
    }

    // Finds a row by style id. If no row matches, ADD_FAILURE records the failure without stopping
    // the test and the lookup returns null.
    ColorStyleRow* colorRow(const std::string& id) const {
        for (ColorStyleRow* row : panel()->colorRows())
            if (row->id() == id)
                return row;
        ADD_FAILURE() << "no colour row " << id;
        return nullptr;
    }
    TextStyleBlock* textBlock(const std::string& id) const {
        for (TextStyleBlock* block : panel()->textBlocks())
            if (block->id() == id)
                return block;
        ADD_FAILURE() << "no text block " << id;
        return nullptr;
    }
    std::vector<std::string> rowIds() const {
        std::vector<std::string> ids;
        for (ColorStyleRow* row : panel()->colorRows())
            ids.push_back(row->id());
        return ids;
    }

    // Sends a synthetic enter event at local point (4, 4) instead of moving the pointer, since the
    // hover controls react to the row receiving that event.
    static void hover(QWidget* row) {
        const QPointF inside(4, 4);
        QEnterEvent enter(inside, inside, row->mapToGlobal(inside));
        QApplication::sendEvent(row, &enter);
    }
    // The window is activated and the field focused so the key clicks reach it. end(false) puts
    // the caret after the last character without selecting anything, so the typed text is
    // appended, for example "Surface" + "rex".
    static void typeInto(QLineEdit* field, const QString& text) {
        field->activateWindow();
        field->setFocus();
        QApplication::processEvents();
        field->end(false);
        QTest::keyClicks(field, text);
    }

    // Adds a rectangle at (300, 300) and makes it the only selection, so the apply buttons have a
    // target.
    std::string selectRectangle() {
        const std::string id = addRectangle(300, 300);
        doc().setSelectedIds({id});
        return id;
    }
};

TEST_F(AssetsPanelTest, ListsTheDefaultAssetsInDocumentOrderUnderTheirHeadings) {
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"color-primary", "color-surface", "color-text",
                                                  "color-muted"}));
    ASSERT_EQ(panel()->textBlocks().size(), 3u);
    EXPECT_EQ(panel()->textBlocks()[0]->nameField()->text(), "Heading");
    EXPECT_TRUE(panel()->componentButtons().empty());
    EXPECT_TRUE(panel()->componentsHint()->isVisible());
    EXPECT_EQ(panel()->componentsHint()->text(),
              "Select a frame or group, then use Object → Create Component.");

    // The headings from the top of the column down.
    auto labels = panel()->findChildren<QLabel*>(QStringLiteral("sectionHeading"));
    // findChildren does not return widgets in layout order, so the headings are sorted by their y
    // position within the panel.
    std::ranges::sort(labels, {},
                      [&](const QLabel* label) { return label->mapTo(panel(), QPoint()).y(); });
    QStringList headings;
    for (QLabel* label : labels)
        headings << label->text();
    EXPECT_EQ(headings, (QStringList{"Library", "Color styles", "Text styles", "Components"}));
    // Both add buttons must carry their label as the accessible name and also as the tooltip.
    for (auto [button, label] : {std::pair{panel()->addColorStyleButton(), "Add color style"},
                                 std::pair{panel()->addTextStyleButton(), "Add text style"}}) {
        EXPECT_EQ(button->accessibleName(), label);
        EXPECT_EQ(button->toolTip(), label);
    }
}

// The default document has four colour styles and three text styles, so the new ones are numbered
// "Color 5" and "Text 4". Each click adds one undo step.
TEST_F(AssetsPanelTest, AddButtonsNameTheNewStyleByCountAndMarkDirty) {
    startClean();
    const std::size_t steps = undoSteps();
    QTest::mouseClick(panel()->addColorStyleButton(), Qt::LeftButton);
    const ColorStyle& color = lastOf(document().colorStyles);
    EXPECT_EQ(color.name, "Color 5");
    EXPECT_EQ(color.color, "#0D99FF");
    EXPECT_TRUE(file().state().dirty);

    QTest::mouseClick(panel()->addTextStyleButton(), Qt::LeftButton);
    const TextStyle& text = lastOf(document().textStyles);
    EXPECT_EQ(text.name, "Text 4");
    EXPECT_EQ(undoSteps(), steps + 2);

    ASSERT_EQ(panel()->colorRows().size(), 5u);
    EXPECT_EQ(panel()->colorRows().back()->nameField()->text(), "Color 5");
    ASSERT_EQ(panel()->textBlocks().size(), 4u);
    EXPECT_EQ(panel()->textBlocks().back()->nameField()->text(), "Text 4");
}

TEST_F(AssetsPanelTest, EachTypedLetterOfANameIsOneStepAndTheFieldKeepsItsCaret) {
    startClean();
    ColorStyleRow* row = colorRow("color-surface");
    QLineEdit* field = row->nameField();
    const std::size_t steps = undoSteps();
    const CanvasTool tool = ui().state().activeTool;

    // Each of the three letters is its own undo step, which makes steps + 3. The letters reach the
    // field instead of switching tools, so the active tool stays the same.
    typeInto(field, "rex"); // letters that are also tool shortcuts
    EXPECT_EQ(document().colorStyles.at("color-surface").name, "Surfacerex");
    EXPECT_EQ(undoSteps(), steps + 3);
    EXPECT_TRUE(file().state().dirty);
    EXPECT_EQ(ui().state().activeTool, tool);
    // The same row, still being typed in, caret where the typing left it.
    EXPECT_EQ(colorRow("color-surface"), row);
    EXPECT_TRUE(field->hasFocus());
    // The caret is at 10, the length of "Surfacerex": 7 letters plus the 3 typed.
    EXPECT_EQ(field->cursorPosition(), 10);
    // The delete button's accessible name follows the name as it changes, not the name the row was
    // built with.
    EXPECT_EQ(row->deleteButton()->accessibleName(), "Delete Surfacerex");

    // Emptied to nothing: an empty name is kept as typed.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(document().colorStyles.at("color-surface").name, "");

    TextStyleBlock* block = textBlock("text-body");
    // One Backspace plus these two characters add three more steps, so the total becomes 3 + 1 + 2
    // = 6.
    typeInto(block->nameField(), " 2");
    EXPECT_EQ(document().textStyles.at("text-body").name, "Body 2");
    EXPECT_EQ(undoSteps(), steps + 6);
    EXPECT_TRUE(block->nameField()->hasFocus());
}

TEST_F(AssetsPanelTest, HoverShowsThePickerApplyAndDeleteLabelledByTheName) {
    ColorStyleRow* row = colorRow("color-primary");
    EXPECT_FALSE(row->hoverControls()->isVisible());
    hover(row);
    EXPECT_TRUE(row->hoverControls()->isVisible());
    EXPECT_TRUE(row->applyButton()->isVisible());
    EXPECT_EQ(row->picker()->accessibleName(), "Edit Primary color");
    EXPECT_EQ(row->deleteButton()->toolTip(), "Delete Primary");
    // A leave event hides the controls again.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    EXPECT_FALSE(row->hoverControls()->isVisible());

    TextStyleBlock* block = textBlock("text-caption");
    hover(block);
    EXPECT_TRUE(block->deleteButton()->isVisible());
    EXPECT_EQ(block->deleteButton()->accessibleName(), "Delete Caption");
}

TEST_F(AssetsPanelTest, ApplyLinksTheSelectionOrChangesNothingButStillMarksDirty) {
    const std::string rect = selectRectangle();
    startClean();
    const std::size_t steps = undoSteps();

    // A text style has nothing to link among rectangles: no step, yet the document is dirty.
    textBlock("text-heading")->applyButton()->click();
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_FALSE(node(rect).textStyleId.has_value());
    EXPECT_TRUE(file().state().dirty);

    // Linking a colour style sets colorStyleId and also copies that style's colour into the
    // rectangle's fill.
    colorRow("color-muted")->applyButton()->click();
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(node(rect).colorStyleId, "color-muted");
    EXPECT_EQ(node(rect).fill, "#8E8E8E");
}

TEST_F(AssetsPanelTest, DeletingAUsedColourStyleKeepsColoursDropsLinksAndAsksNothing) {
    const std::string rect = selectRectangle();
    doc().applyColorStyleToSelected("color-text");
    startClean();

    colorRow("color-text")->deleteButton()->click();
    // Runs any work the click queued before the checks, so a dialog it opened would already have
    // been recorded.
    QApplication::processEvents();
    EXPECT_EQ(document().colorStyles.find("color-text"), nullptr);
    // The fill keeps color-text's value, "#1E1E1E", after the style and the link to it are gone.
    EXPECT_EQ(node(rect).fill, "#1E1E1E");
    EXPECT_FALSE(node(rect).colorStyleId.has_value());
    EXPECT_TRUE(dialogs.messageCalls().empty());
    EXPECT_TRUE(file().state().dirty);
    EXPECT_EQ(rowIds(),
              (std::vector<std::string>{"color-primary", "color-surface", "color-muted"}));

    textBlock("text-caption")->deleteButton()->click();
    EXPECT_EQ(document().textStyles.find("text-caption"), nullptr);
    EXPECT_EQ(panel()->textBlocks().size(), 2u);
}

TEST_F(AssetsPanelTest, AColourThatIsNoHexShowsGreyAndItsPickerOffersTheAccent) {
    // "red" is not a hex value. The swatch shows grey 0x888888 for it, and the picker falls back
    // to the accent 0x0D99FF.
    ColorStylePatch patch;
    patch.color = "red";
    doc().updateColorStyle("color-surface", patch);
    startClean();

    ColorStyleRow* row = colorRow("color-surface");
    EXPECT_EQ(row->swatch()->shownColor(), QColor(0x88, 0x88, 0x88));
    EXPECT_EQ(row->picker()->shownColor(), QColor(0x0D, 0x99, 0xFF));
    EXPECT_EQ(colorRow("color-text")->swatch()->shownColor(), QColor(0x1E, 0x1E, 0x1E));

    hover(row);
    row->picker()->click();
    QColorDialog* chooser = row->picker()->chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->currentColor(), QColor(0x0D, 0x99, 0xFF));
    chooser->setCurrentColor(QColor(0x12, 0xAB, 0xEF));
    // The chooser writes its colour back as lowercase hex as soon as the current colour changes,
    // before the dialog is accepted.
    EXPECT_EQ(document().colorStyles.at("color-surface").color, "#12abef");
    EXPECT_EQ(row->swatch()->shownColor(), QColor(0x12, 0xAB, 0xEF));
    EXPECT_TRUE(file().state().dirty);
    chooser->accept();
}

TEST_F(AssetsPanelTest, TextStyleControlsWriteOneFieldEach) {
    startClean();
    TextStyleBlock* block = textBlock("text-body");
    // Body's font size is 16 but the sample is drawn at most 14 pixels high. Caption's 12 is under
    // that cap, so it is shown as it is.
    EXPECT_EQ(block->sample()->pixelSize(), 14); // 16 capped
    EXPECT_EQ(textBlock("text-caption")->sample()->pixelSize(), 12);
    EXPECT_EQ(block->sample()->color(), QColor(Qt::black));

    QStringList fonts;
    for (int i = 0; i < block->fontList()->count(); ++i)
        fonts << block->fontList()->itemText(i);
    EXPECT_EQ(fonts, (QStringList{"Inter", "-apple-system", "Georgia", "Menlo"}));
    // Choosing index 2, "Georgia", stores the full family list "Georgia, serif", not the label
    // shown in the list.
    block->fontList()->activated(2);
    EXPECT_EQ(document().textStyles.at("text-body").fontFamily, "Georgia, serif");

    // Index 2 of the weight list is "Bold", which is stored as 700.
    block->weightList()->activated(2);
    EXPECT_EQ(document().textStyles.at("text-body").fontWeight, 700);
    EXPECT_EQ(block->weightList()->currentText(), "Bold");

    // Typed key by key: "1" is taken as it is, so "14" does not become anything else on the way.
    QLineEdit* size = block->sizeField();
    size->activateWindow();
    size->setFocus();
    size->selectAll();
    QTest::keyClicks(size, "14");
    EXPECT_EQ(document().textStyles.at("text-body").fontSize, 14);
    EXPECT_EQ(size->text(), "14");
    const std::size_t steps = undoSteps();
    size->selectAll();
    // A non-numeric entry leaves the stored size at 14 and adds no undo step.
    QTest::keyClicks(size, "x");
    EXPECT_EQ(document().textStyles.at("text-body").fontSize, 14);
    EXPECT_EQ(undoSteps(), steps);

    block->fillPicker()->click();
    ASSERT_NE(block->fillPicker()->chooser(), nullptr);
    block->fillPicker()->chooser()->setCurrentColor(QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(document().textStyles.at("text-body").fill, "#ff0000");
    EXPECT_EQ(block->sample()->color(), QColor(0xFF, 0x00, 0x00));
    block->fillPicker()->chooser()->accept();

    const TextStyle& body = document().textStyles.at("text-body");
    EXPECT_EQ(body.lineHeight, 1.4); // no control for these
    EXPECT_EQ(body.textAlign, "left");
    EXPECT_TRUE(file().state().dirty);
}

TEST_F(AssetsPanelTest, PlacingAComponentTwiceGivesTwoInstancesAtTheCanvasMiddle) {
    doc().setSelectedIds({"frame-1"});
    ASSERT_TRUE(doc().createComponentFromSelection().has_value());
    QApplication::processEvents();
    ASSERT_EQ(panel()->componentButtons().size(), 1u);
    EXPECT_FALSE(panel()->componentsHint()->isVisible());
    ComponentButton* button = panel()->componentButtons().front();
    const Component& component = document().components.begin()->second;
    EXPECT_EQ(button->nameLabel()->text(), QString::fromStdString(component.name));
    // The label may contain zero-width spaces (U+200B), so they are removed before the text is
    // compared with componentSizeText.
    EXPECT_EQ(button->sizeBox()->text().remove(QChar(0x200B)),
              componentSizeText(component.width, component.height));
    doc().setSelectedIds({});
    startClean();

    // The centre of the visible canvas in world coordinates, where a placed instance is expected
    // to land.
    const Point centre = screen()->canvas()->viewportCentreWorld();
    QTest::mouseClick(button, Qt::LeftButton);
    const std::string first = doc().state().selectedIds.at(0);
    QTest::mouseClick(button, Qt::LeftButton);
    const std::string second = doc().state().selectedIds.at(0);
    ASSERT_NE(first, second);
    for (const std::string& id : {first, second}) {
        EXPECT_EQ(node(id).type, NodeType::Instance);
        EXPECT_EQ(node(id).x, centre.x);
        EXPECT_EQ(node(id).y, centre.y);
    }
    // The second instance of the same component gets " 2" appended to the component's name.
    EXPECT_EQ(node(second).name, component.name + " 2");
    EXPECT_TRUE(file().state().dirty);

    // When the viewport centre is unknown, the placement falls back to (200, 200).
    panel()->setViewportCentre([] { return std::optional<Point>(); });
    QTest::mouseClick(button, Qt::LeftButton);
    const Node& third = node(doc().state().selectedIds.at(0));
    EXPECT_EQ(third.x, 200);
    EXPECT_EQ(third.y, 200);
}

TEST_F(AssetsPanelTest, ComponentSizeTextRoundsEachSide) {
    const struct {
        double width, height;
        const char* text;
    } cases[] = {{1440, 900, "1440×900"}, {99.5, 0.4, "100×0"}, {12.49, 7.5, "12×8"}};
    for (const auto& c : cases)
        EXPECT_EQ(componentSizeText(c.width, c.height), QString::fromUtf8(c.text)) << c.text;
}

TEST_F(AssetsPanelTest, ListsFollowUndoAndRedoAndKeepUntouchedRows) {
    // The row pointer is kept across undo and redo to show that a row whose style was not removed
    // is reused, not rebuilt.
    ColorStyleRow* primary = colorRow("color-primary");
    QTest::mouseClick(panel()->addColorStyleButton(), Qt::LeftButton);
    ASSERT_EQ(panel()->colorRows().size(), 5u);
    ColorStylePatch patch;
    patch.name = "Brand";
    doc().updateColorStyle("color-primary", patch);
    EXPECT_EQ(primary->nameField()->text(), "Brand");

    // The first undo reverts the rename. The second undo removes the added style, leaving four
    // rows.
    doc().undo();
    EXPECT_EQ(primary->nameField()->text(), "Primary");
    doc().undo();
    EXPECT_EQ(panel()->colorRows().size(), 4u);
    doc().redo();
    EXPECT_EQ(panel()->colorRows().size(), 5u);
    EXPECT_EQ(panel()->colorRows().back()->nameField()->text(), "Color 5");
    // After redo, the untouched row is still the same widget object.
    EXPECT_EQ(colorRow("color-primary"), primary);

    doc().setSelectedIds({"frame-1"});
    doc().createComponentFromSelection();
    EXPECT_EQ(panel()->componentButtons().size(), 1u);
    doc().undo();
    EXPECT_TRUE(panel()->componentButtons().empty());
    EXPECT_TRUE(panel()->componentsHint()->isVisible());
}

} // namespace
} // namespace quorvia::ui::test
