// SPDX-License-Identifier: MIT
#include "editor/model/model.h"
#include "editor/ui/content_area.h"
#include "editor/ui/properties_panel.h"
#include "editor/ui/property_controls.h"
#include "editor/ui/property_section.h"
#include "editor/ui/side_panels.h"
#include "tests/editor/ui/editor_fixture.h"

#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <cmath>
#include <set>

namespace quorvia::ui::test {
namespace {

// Tests for the editor's properties panel, run through the shared editor fixture. Each test calls
// load, which puts page-1 and the given nodes into a document, loads it, selects nodes and marks
// the file saved. The test then drives the panel's widgets with simulated clicks, key presses and
// clipboard pastes. It checks the stored node values, the number of undo steps (the size of the
// history's past list) and the file's dirty flag. Sections are found by object name and rows and
// controls by label text. TextContentTest reuses the same helpers on a single text node. Cmd is
// the modifier used for paste and for the undo and redo shortcuts.
constexpr auto Cmd = Qt::ControlModifier;

// A node as a file read from disk would hold it, on page-1 unless given another parent.
Node makeNode(std::string id, NodeType type) {
    Node node;
    node.id = id;
    node.name = id;
    node.type = type;
    node.parentId = "page-1";
    // The X, Y, W and H values are what the tests read back: X shows "10" after a refused edit,
    // and undoing a Y edit restores 20.
    node.x = 10;
    node.y = 20;
    node.width = 40;
    node.height = 30;
    return node;
}

// The default fill is kept as given, in upper case. The gradient test expects "#FF0000" verbatim,
// while the chooser test expects a lower-cased "#ff0000" once the panel itself writes it.
Node filled(Node node, std::string fill = "#FF0000") {
    node.fill = std::move(fill);
    return node;
}

Node stroked(Node node) {
    // In the section test, every node built with this helper is expected to show a stroke section,
    // and the unstroked frame and text are not.
    node.stroke = "#000000";
    node.strokeWidth = 1;
    return node;
}

// Builds on EditorFixture, which supplies doc(), file(), screen(), ui(), node(), press() and
// path().
class PropertiesPanelTest : public EditorFixture {
protected:
    // Puts page-1 and these nodes in place as an opened file would, and selects `selected`.
    void load(std::vector<Node> nodes, std::vector<std::string> selected = {}, Assets assets = {}) {
        OrderedMap<NodePtr> map;
        Node page;
        page.id = "page-1";
        page.name = "Page 1";
        page.type = NodeType::Page;
        // The page goes in before the nodes, so the map holds the parent ahead of every node whose
        // parentId is page-1. A later node with a repeated id replaces the earlier entry.
        map.insertOrAssign(page.id, std::make_shared<const Node>(page));
        for (Node& node : nodes) {
            // The id is copied first because the same statement moves the node. Argument
            // evaluation order is unspecified, so reading node.id inside the call could see a
            // moved-from string.
            const std::string id = node.id;
            map.insertOrAssign(id, std::make_shared<const Node>(std::move(node)));
        }
        doc().loadDocument(std::move(map), Camera{}, std::move(assets));
        doc().setSelectedIds(std::move(selected));
        // Marking the file saved makes dirty() start false, so each later dirty() check tells
        // whether a panel edit went through the document.
        file().markSaved(path("props.quorvia").toStdString(), "props");
        // Runs pending events so the panel reflects the loaded document and selection before any
        // assertion reads it.
        QApplication::processEvents();
    }

    PropertiesPanel* panel() const { return screen()->rightPanel()->properties(); }
    PropertySection* section(const char* name) const {
        PropertySection* found = panel()->section(QString::fromLatin1(name));
        // The lookup is by object name. A missing section records a failure but still returns null
        // to the caller.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool shown(const char* name) const {
        PropertySection* found = section(name);
        // A missing section counts as hidden, on top of the failure already recorded.
        return found && found->isVisible();
    }
    std::set<std::string> shownSections() const {
        std::set<std::string> names;
        // Only these twelve names are compared, so a section outside this list never shows up in
        // expected sets.
        for (const char* name :
             {"selectionSection", "nodeSection", "imageSection", "componentSection", "fillSection",
              "lineSection", "strokeSection", "polygonSection", "starSection", "effectsSection",
              "cornerRadiusSection", "textSection"})
            if (shown(name))
                names.insert(name);
        return names;
    }
    bool rowShown(const char* sectionName, const char* label) const {
        PropertyRow* row = section(sectionName)->row(QString::fromUtf8(label));
        // A label with no row in the section counts as not shown.
        return row && row->isVisible();
    }
    template <class T> T* control(const char* sectionName, const char* label) const {
        // A control of another widget type casts to null and fails the test, just like a missing
        // one.
        auto* found = qobject_cast<T*>(section(sectionName)->control(QString::fromUtf8(label)));
        EXPECT_NE(found, nullptr) << sectionName << " " << label;
        return found;
    }
    // A control inside a row that holds several side by side (the colour rows).
    template <class T> T* inner(const char* sectionName, const char* label) const {
        QWidget* row = section(sectionName)->control(QString::fromUtf8(label));
        // findChild searches recursively and takes the first match of type T in the row.
        T* found = row ? row->findChild<T*>() : nullptr;
        EXPECT_NE(found, nullptr) << sectionName << " " << label;
        return found;
    }

    static void focus(QWidget* field) {
        // The window is activated before setFocus so focus really lands in the field. Processing
        // events delivers the focus-in, and the number fields act on focus changes, such as
        // showing the stored value again when left.
        field->activateWindow();
        field->setFocus();
        QApplication::processEvents();
    }
    // Types over the whole text, key by key: one change event per key.
    static void typeOver(QLineEdit* field, const QString& text) {
        focus(field);
        // Selecting all first makes the first key replace the whole text. "123" therefore passes
        // through "1", "12" and "123", three separate edits.
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    // Pastes over the whole text: one change event.
    static void pasteOver(QLineEdit* field, const QString& text) {
        focus(field);
        field->selectAll();
        // The text goes through the clipboard and Cmd+V, so the whole value arrives as one edit
        // rather than one per character.
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Cmd);
    }

    // Undo history length. Undone steps move to the future list, so an undo lowers this count.
    std::size_t steps() const { return doc().state().past.size(); }
    bool dirty() const { return file().state().dirty; }
};

TEST_F(PropertiesPanelTest, EmptySelectionShowsOnlyTheLineAskingForOne) {
    // The rectangle is loaded but nothing is selected.
    load({filled(makeNode("rect", NodeType::Rectangle))});
    EXPECT_TRUE(panel()->emptyState()->isVisible());
    EXPECT_EQ(panel()->emptyState()->text(), "Select a layer to edit its properties.");
    EXPECT_TRUE(shownSections().empty());

    doc().setSelectedIds({"rect"});
    // Selecting any node hides the prompt.
    EXPECT_FALSE(panel()->emptyState()->isVisible());
}

TEST_F(PropertiesPanelTest, SeveralNodesShowCountAlignmentOpacityAndACommonFill) {
    load({filled(makeNode("a", NodeType::Rectangle)), filled(makeNode("b", NodeType::Rectangle)),
          makeNode("img", NodeType::Image)},
         {"a", "b"});
    // Two rectangles give only the selection section, with a count label, six align buttons and
    // the shared rows.
    EXPECT_EQ(shownSections(), std::set<std::string>{"selectionSection"});
    EXPECT_EQ(section("selectionSection")->findChild<QLabel*>("selectionCount")->text(),
              "2 layers selected");
    QStringList tooltips;
    for (auto* button : section("selectionSection")->findChildren<QToolButton*>())
        tooltips << button->toolTip();
    EXPECT_EQ(tooltips, (QStringList{"Align left", "Align horizontal centers", "Align right",
                                     "Align top", "Align vertical centers", "Align bottom"}));
    EXPECT_TRUE(rowShown("selectionSection", "Opacity"));
    EXPECT_TRUE(rowShown("selectionSection", "Fill"));

    // The image has no fill, so once it is in the selection the common Fill row goes away while
    // Opacity stays.
    doc().setSelectedIds({"a", "img"});
    EXPECT_TRUE(rowShown("selectionSection", "Opacity"));
    EXPECT_FALSE(rowShown("selectionSection", "Fill"));
}

TEST_F(PropertiesPanelTest, AligningIsOneUndoStepAndMarksTheFileDirty) {
    Node right = filled(makeNode("b", NodeType::Rectangle));
    // b starts at x 200 and a at 10, so aligning left must move b to 10, the leftmost x.
    right.x = 200;
    load({filled(makeNode("a", NodeType::Rectangle)), right}, {"a", "b"});
    QToolButton* alignLeft = nullptr;
    for (auto* button : section("selectionSection")->findChildren<QToolButton*>())
        if (button->toolTip() == "Align left")
            alignLeft = button;
    ASSERT_NE(alignLeft, nullptr);

    QTest::mouseClick(alignLeft, Qt::LeftButton);
    EXPECT_EQ(node("b").x, 10);
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(dirty());
    doc().undo();
    // One undo step covers the whole alignment and puts b back at 200.
    EXPECT_EQ(node("b").x, 200);
}

TEST_F(PropertiesPanelTest, MultiSelectionSliderAndSwatchWriteEverySelectedNode) {
    load({filled(makeNode("a", NodeType::Rectangle)), filled(makeNode("b", NodeType::Rectangle))},
         {"a", "b"});
    auto* opacity = control<ValueSlider>("selectionSection", "Opacity");
    // The slider works in percent: 40 becomes opacity 0.4 on both nodes, written as a single step.
    opacity->slider()->setValue(40);
    EXPECT_DOUBLE_EQ(node("a").opacity, 0.4);
    EXPECT_DOUBLE_EQ(node("b").opacity, 0.4);
    EXPECT_EQ(opacity->valueBox()->text(), "40%");
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(dirty());

    // The panel showing the value again after undo is not a move: nothing is written.
    doc().undo();
    // The slider shows 100 again for the restored opacity. Past stays at 0 and future at 1,
    // showing that the refresh did not push a step of its own.
    EXPECT_EQ(opacity->slider()->value(), 100);
    EXPECT_EQ(steps(), 0u);
    EXPECT_EQ(doc().state().future.size(), 1u);
}

TEST_F(PropertiesPanelTest, XTakesTheLeadingNumberAndIgnoresWhatIsNoNumber) {
    load({filled(makeNode("rect", NodeType::Rectangle))}, {"rect"});
    auto* x = control<NumberField>("nodeSection", "X");

    // A lone minus writes nothing; it stays while typed, so a negative can be typed from
    // scratch, and the stored value comes back when the field is left.
    typeOver(x, "-");
    EXPECT_EQ(node("rect").x, 10);
    EXPECT_EQ(x->text(), "-");
    EXPECT_EQ(steps(), 0u);
    EXPECT_FALSE(dirty());
    x->clearFocus();
    // Leaving the field replaces the lone minus with the stored 10.
    EXPECT_EQ(x->text(), "10");
    typeOver(x, "-4");
    EXPECT_EQ(node("rect").x, -4);
    // Typing "-4" key by key: "-" writes nothing and "-4" writes once, so there is one step.
    EXPECT_EQ(steps(), 1u);
    doc().undo();

    // Text that is no number at all shows the stored value again.
    typeOver(x, "px");
    // "px" has no leading number, so the field shows the stored 10 and nothing is written.
    EXPECT_EQ(x->text(), "10");
    EXPECT_EQ(node("rect").x, 10);

    // A minus put in front of the digits already there.
    focus(x);
    // Home puts the caret before "10", so the minus turns the text into "-10". This is a single
    // write and the only step since the earlier undo.
    QTest::keyClick(x, Qt::Key_Home);
    QTest::keyClicks(x, "-");
    EXPECT_EQ(node("rect").x, -10);
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(dirty());

    typeOver(x, "12px");
    // The keys give "1", "12", "12p" and "12px". The leading number is 12 from the second key on.
    EXPECT_EQ(node("rect").x, 12);
    EXPECT_EQ(x->text(), "12px"); // left as typed while the field has focus
}

TEST_F(PropertiesPanelTest, XNeverWritesANumberThatIsNotFinite) {
    load({filled(makeNode("rect", NodeType::Rectangle))}, {"rect"});
    auto* x = control<NumberField>("nodeSection", "X");
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"overflowing exponent", "1e400"},
        {"NaN", "NaN"},
        {"Infinity", "Infinity"},
        {"5,000 digits", QString(5000, QLatin1Char('9'))},
    };
    for (const auto& c : cases) {
        // Each case compares against its own starting step count, so a refused paste adds no step
        // and the field shows 10 again.
        SCOPED_TRACE(c.name);
        const std::size_t before = steps();
        pasteOver(x, c.text);
        EXPECT_TRUE(std::isfinite(node("rect").x));
        EXPECT_EQ(node("rect").x, 10);
        EXPECT_EQ(steps(), before);
        EXPECT_EQ(x->text(), "10");
    }
    // The same paste with a number in it is taken.
    pasteOver(x, "33");
    EXPECT_EQ(node("rect").x, 33);
    // Typed key by key, every step on the way is finite too.
    typeOver(x, "1e400");
    EXPECT_TRUE(std::isfinite(node("rect").x));
    typeOver(x, "NaN");
    EXPECT_TRUE(std::isfinite(node("rect").x));
}

TEST_F(PropertiesPanelTest, EachKeyTypedIsOneUndoStepAndMarksTheFileDirty) {
    load({filled(makeNode("rect", NodeType::Rectangle))}, {"rect"});
    auto* w = control<NumberField>("nodeSection", "W");
    typeOver(w, "123");
    EXPECT_EQ(node("rect").width, 123);
    // Three keys give three writes: 1, 12 and 123.
    EXPECT_EQ(steps(), 3u);
    EXPECT_TRUE(dirty());
    doc().undo();
    // One undo removes only the last key's write and leaves 12.
    EXPECT_EQ(node("rect").width, 12);
}

TEST_F(PropertiesPanelTest, CountsAndRatiosAreKeptInRange) {
    Node polygon = filled(stroked(makeNode("polygon", NodeType::Polygon)));
    polygon.sides = 5;
    Node star = filled(stroked(makeNode("star", NodeType::Star)));
    star.starPoints = 5;
    star.innerRadiusRatio = 0.5;
    Node rect = filled(makeNode("rect", NodeType::Rectangle));
    // An enabled drop shadow gives the effects section whose Blur field is tested below.
    rect.effects = Effects{DropShadow{.enabled = true}};
    load({polygon, star, rect});

    const struct {
        const char* node;
        const char* section;
        const char* label;
        const char* typed;
        double stored;
        // Each case names the optional field it checks through a pointer to member. value_or(-1)
        // makes an unset field fail the comparison.
        std::optional<double> Node::*field;
    } cases[] = {
        {"polygon", "polygonSection", "Sides", "20", 12, &Node::sides},
        {"polygon", "polygonSection", "Sides", "1", 3, &Node::sides},
        {"polygon", "polygonSection", "Sides", "7.9", 7, &Node::sides},
        {"star", "starSection", "Points", "20", 12, &Node::starPoints},
        {"star", "starSection", "Points", "1", 3, &Node::starPoints},
        {"star", "starSection", "Points", "7.9", 7, &Node::starPoints},
        {"star", "starSection", "Inner", "95", 0.9, &Node::innerRadiusRatio},
        {"star", "starSection", "Inner", "5", 0.1, &Node::innerRadiusRatio},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + c.typed);
        // The case's node is selected first so its section and field are the ones shown.
        doc().setSelectedIds({c.node});
        pasteOver(control<NumberField>(c.section, c.label), QString::fromLatin1(c.typed));
        EXPECT_DOUBLE_EQ((node(c.node).*c.field).value_or(-1), c.stored);
    }

    doc().setSelectedIds({"rect"});
    pasteOver(control<NumberField>("effectsSection", "Blur"), "-4");
    // A negative blur is stored as 0.
    EXPECT_EQ(node("rect").effects->dropShadow->blur, 0);
}

TEST_F(PropertiesPanelTest, ColourTextIsKeptAsTypedAndTheSwatchFallsBack) {
    load({filled(makeNode("rect", NodeType::Rectangle), "red")}, {"rect"});
    auto* swatch = inner<ColorSwatch>("fillSection", "Color");
    auto* text = inner<ColorTextField>("fillSection", "Color");
    // "red" is not a hex colour, so the swatch falls back to 0D99FF while the text field keeps
    // "red".
    EXPECT_EQ(swatch->shownColor(), QColor(0x0D, 0x99, 0xFF));
    EXPECT_EQ(text->text(), "red");

    const QString longText(10000, QLatin1Char('a'));
    // Ten thousand characters of text go into the fill unchanged, as one step.
    pasteOver(text, longText);
    EXPECT_EQ(node("rect").fill, longText.toStdString());
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(dirty());
}

TEST_F(PropertiesPanelTest, SwatchChooserWritesLowerCaseHexAndCancelPutsTheOpeningColourBack) {
    load({filled(makeNode("rect", NodeType::Rectangle), "#FF0000")}, {"rect"});
    auto* swatch = inner<ColorSwatch>("fillSection", "Color");
    QTest::mouseClick(swatch, Qt::LeftButton);
    ASSERT_NE(swatch->chooser(), nullptr);

    // Each colour the chooser moves to is written at once, as lower-case hex, and each write is
    // its own step.
    swatch->chooser()->setCurrentColor(QColor(0xAB, 0xCD, 0xEF));
    EXPECT_EQ(node("rect").fill, "#abcdef");
    swatch->chooser()->setCurrentColor(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(node("rect").fill, "#123456");
    EXPECT_EQ(steps(), 2u);

    // Cancelling writes the colour the chooser opened with, lower-cased, as a third step rather
    // than undoing the two before it.
    swatch->chooser()->reject();
    EXPECT_EQ(node("rect").fill, "#ff0000");
    EXPECT_EQ(steps(), 3u);
}

TEST_F(PropertiesPanelTest, GradientEnableAndDisable) {
    load({filled(makeNode("rect", NodeType::Rectangle), "#FF0000")}, {"rect"});
    auto* toggle = control<QPushButton>("fillSection", "Gradient");
    EXPECT_EQ(toggle->text(), "Enable");
    // The Start, End and Angle rows only show while a gradient is set.
    for (const char* label : {"Start", "End", "Angle"})
        EXPECT_FALSE(rowShown("fillSection", label)) << label;

    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_TRUE(node("rect").fillGradient);
    // The new gradient starts at the fill as stored, ends at 0D99FF and has an angle of 90.
    EXPECT_EQ(*node("rect").fillGradient, (FillGradient{"#FF0000", "#0D99FF", 90}));
    EXPECT_EQ(toggle->text(), "Disable");
    for (const char* label : {"Start", "End", "Angle"})
        EXPECT_TRUE(rowShown("fillSection", label)) << label;
    EXPECT_EQ(steps(), 1u);

    pasteOver(control<NumberField>("fillSection", "Angle"), "45");
    EXPECT_EQ(*node("rect").fillGradient, (FillGradient{"#FF0000", "#0D99FF", 45}));

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(node("rect").fillGradient);
    EXPECT_EQ(toggle->text(), "Enable");
    for (const char* label : {"Start", "End", "Angle"})
        EXPECT_FALSE(rowShown("fillSection", label)) << label;
}

TEST_F(PropertiesPanelTest, LineRows) {
    Node line = stroked(makeNode("line", NodeType::Line));
    line.x2 = 100;
    line.y2 = 80;
    // A copy of the line whose start is tied to the rectangle, so the Anchors row has something to
    // clear.
    Node anchored = line;
    anchored.id = "anchored";
    anchored.startAnchor = "rect";
    load({filled(makeNode("rect", NodeType::Rectangle)), line, anchored}, {"line"});

    // Lines hide X and Y. Anchors stays hidden with no anchor and Bend stays hidden while the path
    // is straight.
    EXPECT_FALSE(rowShown("nodeSection", "X"));
    EXPECT_FALSE(rowShown("nodeSection", "Y"));
    EXPECT_FALSE(rowShown("lineSection", "Anchors"));
    EXPECT_FALSE(rowShown("lineSection", "Bend"));

    for (const char* label : {"Start", "End"}) {
        auto* markers = control<DropDown>("lineSection", label);
        QStringList labels;
        for (int i = 0; i < markers->count(); ++i)
            labels << markers->itemText(i);
        EXPECT_EQ(labels,
                  (QStringList{"None", "Arrow", "Triangle", "Round", "Diamond", "Square", "Bar"}))
            << label;
    }

    auto* path = control<DropDown>("lineSection", "Path");
    // Entry 1 of Path stores "curved", and only then does the Bend row appear.
    path->activated(1);
    EXPECT_EQ(node("line").lineStyle, "curved");
    EXPECT_TRUE(rowShown("lineSection", "Bend"));
    control<ValueSlider>("lineSection", "Bend")->slider()->setValue(-30);
    EXPECT_EQ(node("line").curveOffsetY, -30);
    path->activated(0);
    EXPECT_FALSE(rowShown("lineSection", "Bend"));

    // Entry 3 is "Round" in the marker list, which is stored as "circle".
    control<DropDown>("lineSection", "End")->activated(3);
    EXPECT_EQ(node("line").endEndpoint, "circle");
    // Four steps: the curved path, the bend, the path set back, and the end marker.
    EXPECT_EQ(steps(), 4u);

    doc().setSelectedIds({"anchored"});
    EXPECT_TRUE(rowShown("lineSection", "Anchors"));
    QTest::mouseClick(control<QPushButton>("lineSection", "Anchors"), Qt::LeftButton);
    // Clearing anchors drops startAnchor, keeps the stored end point at 100 and hides the row.
    EXPECT_FALSE(node("anchored").startAnchor);
    EXPECT_EQ(node("anchored").x2, 100);
    EXPECT_FALSE(rowShown("lineSection", "Anchors"));
}

// A component whose root is a rectangle with a fill and a stroke.
Assets cardComponent() {
    Node root = filled(stroked(makeNode("card-root", NodeType::Rectangle)), "#112233");
    // The component's root has no parent. Its fill #112233 is what an instance shows when it has
    // no overrides.
    root.parentId.reset();
    Component card;
    card.id = "card";
    card.name = "Card";
    card.rootNodeId = root.id;
    card.width = 40;
    card.height = 30;
    card.nodes.insertOrAssign(root.id, std::make_shared<const Node>(root));
    Assets assets;
    assets.components.insertOrAssign(card.id, card);
    return assets;
}

Node instanceOf(std::string id, std::string componentId) {
    Node instance = makeNode(std::move(id), NodeType::Instance);
    instance.componentId = std::move(componentId);
    return instance;
}

TEST_F(PropertiesPanelTest, EachTypeShowsItsSections) {
    Node polygon = filled(stroked(makeNode("polygon", NodeType::Polygon)));
    polygon.sides = 3;
    Node star = filled(stroked(makeNode("star", NodeType::Star)));
    star.starPoints = 5;
    Node vector = filled(stroked(makeNode("vector", NodeType::Vector)));
    vector.pathPoints = std::vector<VectorPoint>{{0, 0}, {40, 30}};
    Node image = makeNode("image", NodeType::Image);
    image.naturalWidth = 1200;
    image.naturalHeight = 800;
    Node line = stroked(makeNode("line", NodeType::Line));
    line.x2 = 50;
    line.y2 = 50;
    Node text = filled(makeNode("text", NodeType::Text), "#FFFFFF");
    text.text = "Hello";
    text.fontSize = 16;
    load({filled(makeNode("frame", NodeType::Frame)),
          filled(stroked(makeNode("rectangle", NodeType::Rectangle))),
          filled(stroked(makeNode("ellipse", NodeType::Ellipse))), polygon, star, vector, image,
          line, text, makeNode("group", NodeType::Group), instanceOf("instance", "card")},
         {}, cardComponent());

    const struct {
        const char* id;
        std::set<std::string> sections;
    } cases[] = {
        {"frame", {"fillSection", "effectsSection"}},
        {"rectangle", {"fillSection", "strokeSection", "effectsSection", "cornerRadiusSection"}},
        {"ellipse", {"fillSection", "strokeSection", "effectsSection"}},
        {"polygon", {"fillSection", "strokeSection", "polygonSection", "effectsSection"}},
        {"star", {"fillSection", "strokeSection", "starSection", "effectsSection"}},
        {"vector", {"fillSection", "strokeSection", "effectsSection"}},
        {"image", {"imageSection"}},
        {"line", {"lineSection", "strokeSection"}},
        {"text", {"fillSection", "textSection"}},
        {"group", {}},
        {"instance", {"componentSection", "fillSection", "strokeSection"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        doc().setSelectedIds({c.id});
        std::set<std::string> expected = c.sections;
        // Every single selection also shows the node section, whose heading is the node type's
        // label.
        expected.insert("nodeSection");
        EXPECT_EQ(shownSections(), expected);
        EXPECT_EQ(section("nodeSection")->heading()->text().toStdString(),
                  nodeTypeLabel(node(c.id).type));
    }
}

TEST_F(PropertiesPanelTest, InstanceTakesItsFillFromTheComponentOnlyWhileItExists) {
    load({instanceOf("instance", "card"), instanceOf("orphan", "gone")}, {"instance"},
         cardComponent());
    EXPECT_EQ(section("componentSection")->findChild<QLabel*>("componentSource")->text(), "Card");
    EXPECT_EQ(inner<ColorTextField>("fillSection", "Color")->text(), "#112233");

    doc().setSelectedIds({"orphan"});
    // "gone" names no component, so the instance loses the component, fill and stroke sections.
    EXPECT_FALSE(shown("componentSection"));
    EXPECT_FALSE(shown("fillSection"));
    EXPECT_FALSE(shown("strokeSection"));
}

TEST_F(PropertiesPanelTest, ComponentButtonsResetOverridesAndDetach) {
    load({instanceOf("instance", "card")}, {"instance"}, cardComponent());
    // Finds a component button by its text. When none matches, the test records a failure and the
    // lambda returns null.
    const auto button = [&](const char* label) {
        for (auto* found : section("componentSection")->findChildren<QPushButton*>())
            if (found->text() == QString::fromUtf8(label))
                return found;
        ADD_FAILURE() << "no button " << label;
        return static_cast<QPushButton*>(nullptr);
    };
    // Editing an instance's fill records an override instead of writing through to the component.
    pasteOver(inner<ColorTextField>("fillSection", "Color"), "#ABCDEF");
    ASSERT_TRUE(node("instance").overrides && !node("instance").overrides->empty());
    EXPECT_EQ(inner<ColorTextField>("fillSection", "Color")->text(), "#ABCDEF");

    const std::size_t before = steps();
    QTest::mouseClick(button("Reset overrides"), Qt::LeftButton);
    // Resetting empties the overrides, shows the component's fill again and takes one step.
    EXPECT_TRUE(node("instance").overrides->empty());
    EXPECT_EQ(inner<ColorTextField>("fillSection", "Color")->text(), "#112233");
    EXPECT_EQ(steps(), before + 1);

    QTest::mouseClick(button("Detach"), Qt::LeftButton);
    // Detaching removes the instance id and selects a node of the component root's type, a
    // rectangle. The component section then disappears.
    EXPECT_FALSE(doc().state().document.nodes.contains("instance"));
    ASSERT_NE(doc().getSelectedNode(), nullptr);
    EXPECT_EQ(doc().getSelectedNode()->type, NodeType::Rectangle);
    EXPECT_TRUE(dirty());
    EXPECT_FALSE(shown("componentSection"));
}

class TextContentTest : public PropertiesPanelTest {
protected:
    void SetUp() override {
        PropertiesPanelTest::SetUp();
        Node text = filled(makeNode("text", NodeType::Text), "#FFFFFF");
        text.text = "Hello";
        text.fontSize = 20;
        // The width starts at the same estimate the panel uses, so a commit's recomputed width can
        // be compared exactly.
        text.width = estimateTextWidth("Hello", 20);
        load({text}, {"text"});
        area = control<ContentArea>("textSection", "Content");
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->toPlainText(), "Hello");
    }

    void typeOverArea(const QString& typed) {
        focus(area);
        area->selectAll();
        QTest::keyClicks(area, typed);
    }

    ContentArea* area = nullptr;
};

TEST_F(TextContentTest, EnterCommitsTheTrimmedTextAsOneStep) {
    typeOverArea("  World  ");
    // Typing in the area writes nothing until a commit.
    EXPECT_EQ(node("text").text, "Hello"); // nothing written while typing
    QTest::keyClick(area, Qt::Key_Return);
    EXPECT_FALSE(area->hasFocus());
    EXPECT_EQ(node("text").text, "World");
    EXPECT_EQ(node("text").name, "World");
    // Enter trims the text to "World", renames the node after it and recomputes the width at font
    // size 20. All of this is one step, and focus leaves the area.
    EXPECT_DOUBLE_EQ(*node("text").width, estimateTextWidth("World", 20));
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(dirty());
    EXPECT_EQ(area->toPlainText(), "World");
}

TEST_F(TextContentTest, ShiftEnterBreaksTheLineAndLeavingCommits) {
    typeOverArea("One");
    // Shift+Return inserts a line break instead of committing, and focus stays in the area.
    QTest::keyClick(area, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(area, "Two");
    EXPECT_TRUE(area->hasFocus());
    EXPECT_EQ(area->toPlainText(), "One\nTwo");
    EXPECT_EQ(node("text").text, "Hello");

    // Moving focus to the canvas commits the two-line text as one step.
    focus(screen()->canvas());
    EXPECT_EQ(node("text").text, "One\nTwo");
    EXPECT_EQ(steps(), 1u);
}

TEST_F(TextContentTest, EscapeAndEmptyCommitsKeepTheText) {
    typeOverArea("Changed");
    // Escape drops the edit and restores "Hello", with no step and the file still clean.
    QTest::keyClick(area, Qt::Key_Escape);
    EXPECT_FALSE(area->hasFocus());
    EXPECT_EQ(area->toPlainText(), "Hello");
    EXPECT_EQ(node("text").text, "Hello");
    EXPECT_EQ(steps(), 0u);
    EXPECT_FALSE(dirty());

    typeOverArea("   ");
    QTest::keyClick(area, Qt::Key_Return);
    // A commit that trims to nothing keeps both the text and the node's original name.
    EXPECT_EQ(node("text").text, "Hello");
    EXPECT_EQ(node("text").name, "text");
}

TEST_F(TextContentTest, KeysTypedInTheAreaDoNotReachTheShortcuts) {
    focus(area);
    area->moveCursor(QTextCursor::End);
    // The key goes into the text and the active tool stays Move.
    QTest::keyClicks(area, "r");
    EXPECT_EQ(ui().state().activeTool, CanvasTool::Move);
    EXPECT_EQ(area->toPlainText(), "Hellor");
}

TEST_F(TextContentTest, SizeWritesTheFontSizeAndTheWidthInOneStep) {
    // The new size also recomputes the width from the estimate at 40, in the same step.
    pasteOver(control<NumberField>("textSection", "Size"), "40");
    EXPECT_EQ(node("text").fontSize, 40);
    EXPECT_DOUBLE_EQ(*node("text").width, estimateTextWidth("Hello", 40));
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(dirty());
}

TEST_F(PropertiesPanelTest, FollowsUndoAndRedo) {
    load({filled(makeNode("rect", NodeType::Rectangle))}, {"rect"});
    auto* y = control<NumberField>("nodeSection", "Y");
    pasteOver(y, "75");
    EXPECT_EQ(node("rect").y, 75);
    // With focus moved away, the field shows the stored 75.
    focus(screen()->canvas());
    EXPECT_EQ(y->text(), "75");

    // Undo and redo go through the keyboard shortcuts, and the field follows each of them.
    press(Qt::Key_Z, Cmd);
    EXPECT_EQ(node("rect").y, 20);
    EXPECT_EQ(y->text(), "20");
    press(Qt::Key_Z, Cmd | Qt::ShiftModifier);
    EXPECT_EQ(y->text(), "75");
}

TEST_F(PropertiesPanelTest, KeepsFocusAndCaretOfTheFieldBeingTypedInto) {
    Node rect = filled(makeNode("rect", NodeType::Rectangle));
    rect.x = 150;
    load({rect}, {"rect"});
    auto* x = control<NumberField>("nodeSection", "X");
    focus(x);
    // The caret sits between "1" and "50", so "2" makes "1250". It is written at once, focus stays
    // and the caret ends after the new digit.
    x->setCursorPosition(1);
    QTest::keyClicks(x, "2"); // "1250"
    EXPECT_EQ(node("rect").x, 1250);
    EXPECT_TRUE(x->hasFocus());
    EXPECT_EQ(x->text(), "1250");
    EXPECT_EQ(x->cursorPosition(), 2);

    // A value shown rounded: the typed fraction stays as typed.
    QTest::keyClick(x, Qt::Key_End);
    // "1250." and then "1250.5" are typed. The fraction is stored and left on screen as typed,
    // with the caret at the end.
    QTest::keyClicks(x, ".5");
    EXPECT_EQ(node("rect").x, 1250.5);
    EXPECT_EQ(x->text(), "1250.5");
    EXPECT_EQ(x->cursorPosition(), 6);
}

TEST_F(PropertiesPanelTest, ColourStyleLinksAndNoneUnlinksKeepingTheColour) {
    Assets assets;
    assets.colorStyles.insertOrAssign("brand", ColorStyle{"brand", "Brand", "#00ff00"});
    load({filled(makeNode("rect", NodeType::Rectangle), "#FF0000")}, {"rect"}, assets);
    auto* style = control<DropDown>("fillSection", "Style");
    // The list holds "None" followed by each style's name.
    ASSERT_EQ(style->count(), 2);
    EXPECT_EQ(style->itemText(0), "None");
    EXPECT_EQ(style->itemText(1), "Brand");
    EXPECT_EQ(style->currentIndex(), 0);

    style->activated(1);
    // Choosing a style links it and copies its colour into the fill, in one step.
    EXPECT_EQ(node("rect").colorStyleId, "brand");
    EXPECT_EQ(node("rect").fill, "#00ff00");
    EXPECT_EQ(style->currentIndex(), 1);
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(dirty());

    style->activated(0);
    // "None" removes the link but keeps the copied colour, taking a second step.
    EXPECT_FALSE(node("rect").colorStyleId);
    EXPECT_EQ(node("rect").fill, "#00ff00");
    EXPECT_EQ(steps(), 2u);
}

} // namespace
} // namespace quorvia::ui::test
