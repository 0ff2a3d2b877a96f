// SPDX-License-Identifier: MIT
// The toolbar: tools, frame presets, zoom group and switches, each against the UI and document
// stores.
#include "editor/ui/toolbar.h"
#include "tests/editor/ui/editor_fixture.h"

#include <QSignalSpy>

namespace quorvia::ui::test {
namespace {

// Fixture exposing the toolbar of the editor screen.
class ToolbarTest : public EditorFixture {
protected:
    Toolbar* bar() const { return screen()->toolbar(); }
};

// For each tool in table order, checks the tooltip, the 28-pixel button and 16-pixel icon, and the
// 2-pixel gap after the previous button. It then checks that a click makes the tool the store's
// active tool and leaves exactly one button checked.
TEST_F(ToolbarTest, ToolButtonsShowTheirKeyAndPickTheTool) {
    const struct {
        CanvasTool tool;
        const char* toolTip;
    } tools[] = {
        {CanvasTool::Move, "Move (V)"},           {CanvasTool::Frame, "Frame (F)"},
        {CanvasTool::Rectangle, "Rectangle (R)"}, {CanvasTool::Ellipse, "Ellipse (O)"},
        {CanvasTool::Triangle, "Triangle (3)"},   {CanvasTool::Polygon, "Polygon (P)"},
        {CanvasTool::Star, "Star (S)"},           {CanvasTool::Pen, "Pen (D)"},
        {CanvasTool::Line, "Line (L)"},           {CanvasTool::Text, "Text (T)"},
        {CanvasTool::Hand, "Hand (H)"},           {CanvasTool::Scale, "Scale (K)"},
    };
    // -1 marks the first button, which has no left neighbour to measure against.
    int previousRight = -1;
    for (const auto& t : tools) {
        QToolButton* button = bar()->toolButton(t.tool);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->toolTip(), t.toolTip);
        EXPECT_EQ(button->size(), QSize(28, 28));
        EXPECT_EQ(button->iconSize(), QSize(16, 16));
        // Left to right in table order, 2 px apart.
        const int left = button->mapTo(bar(), QPoint(0, 0)).x();
        if (previousRight >= 0) {
            EXPECT_EQ(left - previousRight, 2) << t.toolTip;
        }
        // Example: a button at x = 100 that is 28 wide ends at 128, so the next button must start
        // at 130.
        previousRight = left + button->width();

        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(ui().state().activeTool, t.tool) << t.toolTip;
        // Every button is compared against the active tool, so a stale check left on the previous
        // button fails here.
        for (const auto& other : tools)
            EXPECT_EQ(bar()->toolButton(other.tool)->isChecked(), other.tool == t.tool);
    }
    // A second click on the active tool keeps it active and highlighted.
    QTest::mouseClick(bar()->toolButton(CanvasTool::Scale), Qt::LeftButton);
    EXPECT_TRUE(bar()->toolButton(CanvasTool::Scale)->isChecked());
}

// The frame preset group is visible only while the Frame tool is active. Frame appears twice in
// the cases, to show that the group comes back after another tool hid it.
TEST_F(ToolbarTest, PresetsShowOnlyWithTheFrameTool) {
    const struct {
        CanvasTool tool;
        bool presets;
    } cases[] = {{CanvasTool::Move, false},
                 {CanvasTool::Frame, true},
                 {CanvasTool::Rectangle, false},
                 {CanvasTool::Frame, true},
                 {CanvasTool::Hand, false}};
    for (const auto& c : cases) {
        ui().setActiveTool(c.tool);
        // toolId names the failing case in the message.
        EXPECT_EQ(bar()->presetGroup()->isVisible(), c.presets) << toolId(c.tool);
    }

    ui().setActiveTool(CanvasTool::Frame);
    const struct {
        FramePresetId preset;
        const char* name;
    } presets[] = {{FramePresetId::IPhone, "iPhone 15"},
                   {FramePresetId::Tablet, "Tablet"},
                   {FramePresetId::Desktop, "Desktop"},
                   {FramePresetId::Custom, "Custom"}};
    // Desktop is checked before any click, matching the store's default preset.
    EXPECT_TRUE(bar()->presetButton(FramePresetId::Desktop)->isChecked());
    for (const auto& p : presets) {
        QToolButton* button = bar()->presetButton(p.preset);
        EXPECT_EQ(button->text(), p.name);
        // A click sets the store's framePresetId and leaves only that preset's button checked, as
        // with the tools.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(ui().state().framePresetId, p.preset);
        for (const auto& other : presets)
            EXPECT_EQ(bar()->presetButton(other.preset)->isChecked(), other.preset == p.preset);
    }
}

// The zoom buttons step by a factor of 1.25 each way: 10% goes down to 8% (0.1 / 1.25), with no
// floor stopping it, and 100% goes up to 125%.
TEST_F(ToolbarTest, ZoomGroupScalesWithoutLimitsAndResetsTo100) {
    // The label is the minus sign character, not a hyphen, so comparing against "-" would fail.
    EXPECT_EQ(bar()->zoomOutButton()->text(), "−");
    EXPECT_EQ(bar()->zoomInButton()->text(), "+");
    // A minimum width rather than an exact one leaves the button room to grow.
    EXPECT_GE(bar()->zoomPercentButton()->width(), 52);
    EXPECT_EQ(bar()->zoomSelectionButton()->toolTip(), "Zoom to selection (⇧1)");
    EXPECT_EQ(bar()->zoomFitButton()->toolTip(), "Zoom to fit (⇧0)");

    // Starting at 10% shows that zoom-out goes on below it: one step gives 0.08, shown as "8%".
    doc().setCamera({.x = 30, .y = 40, .zoom = 0.1});
    QTest::mouseClick(bar()->zoomOutButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(doc().state().document.camera.zoom, 0.08);
    EXPECT_EQ(bar()->zoomPercentButton()->text(), "8%");
    QTest::mouseClick(bar()->zoomPercentButton(), Qt::LeftButton);
    // The percentage button resets only the zoom to 1. The x = 30 and y = 40 offsets are kept.
    EXPECT_EQ(doc().state().document.camera, (Camera{30, 40, 1}));
    EXPECT_EQ(bar()->zoomPercentButton()->text(), "100%");
    QTest::mouseClick(bar()->zoomInButton(), Qt::LeftButton);
    EXPECT_EQ(bar()->zoomPercentButton()->text(), "125%");
    // Camera changes are view state: they neither mark the file dirty nor push undo history.
    EXPECT_FALSE(file().state().dirty);
    EXPECT_TRUE(doc().state().past.empty());
}

// The two zoom targets are not carried out by the toolbar. Each click emits the screen's
// viewRequested signal with a command string, in click order.
TEST_F(ToolbarTest, ZoomTargetsSendTheViewCommand) {
    QSignalSpy views(screen(), &EditorScreen::viewRequested);
    QTest::mouseClick(bar()->zoomSelectionButton(), Qt::LeftButton);
    QTest::mouseClick(bar()->zoomFitButton(), Qt::LeftButton);
    ASSERT_EQ(views.count(), 2);
    EXPECT_EQ(views.at(0).at(0).toString(), "zoom-selection");
    EXPECT_EQ(views.at(1).at(0).toString(), "zoom-fit");
}

// Both switches start on, matching the store defaults. A click flips only its own setting. A
// change made through the store rather than the switch is reflected back onto the switch.
TEST_F(ToolbarTest, SwitchesFollowAndToggleTheirSettings) {
    EXPECT_EQ(bar()->snappingSwitch()->text(), "Snapping");
    EXPECT_EQ(bar()->pixelGridSwitch()->text(), "Pixel grid");
    EXPECT_TRUE(bar()->snappingSwitch()->isChecked());
    EXPECT_TRUE(bar()->pixelGridSwitch()->isChecked());

    QTest::mouseClick(bar()->snappingSwitch(), Qt::LeftButton);
    EXPECT_FALSE(ui().state().snapEnabled);
    EXPECT_FALSE(bar()->snappingSwitch()->isChecked());
    // The snapping click left the pixel grid alone.
    EXPECT_TRUE(ui().state().showPixelGrid);

    QTest::mouseClick(bar()->pixelGridSwitch(), Qt::LeftButton);
    EXPECT_FALSE(ui().state().showPixelGrid);
    // Toggled through the store, not the switch: the switch must follow the store.
    ui().togglePixelGrid();
    EXPECT_TRUE(bar()->pixelGridSwitch()->isChecked());
}

// The bar's height is fixed at 40 pixels. Its width follows the window down to 700 pixels instead
// of holding a wider minimum.
TEST_F(ToolbarTest, TheBarIsFortyPixelsHighAndGivesWayToANarrowWindow) {
    EXPECT_EQ(bar()->height(), 40);
    root->resize(700, 600);
    ASSERT_TRUE(waitUntil([&] { return root->width() == 700; }));
    EXPECT_EQ(bar()->width(), 700);
}

} // namespace
} // namespace quorvia::ui::test
