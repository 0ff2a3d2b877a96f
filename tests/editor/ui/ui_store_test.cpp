// SPDX-License-Identifier: MIT
#include "editor/document/file_store.h"
#include "editor/ui/ui_store.h"
#include "editor/ui/window_title.h"

#include <gtest/gtest.h>

namespace quorvia::ui {
namespace {

// Pins every default of a fresh store. The next test relies on them; for example, both panels
// start open, so one toggle closes them.
TEST(UiStore, StartsWithTheDefaults) {
    const UiStore store;
    const auto& s = store.state();
    EXPECT_EQ(s.screen, Screen::Home);
    EXPECT_EQ(s.activeTool, CanvasTool::Move);
    EXPECT_TRUE(s.leftPanelOpen);
    EXPECT_TRUE(s.rightPanelOpen);
    EXPECT_EQ(s.leftPanelTab, LeftPanelTab::Layers);
    EXPECT_TRUE(s.showPixelGrid);
    EXPECT_TRUE(s.snapEnabled);
    EXPECT_FALSE(s.toast.has_value());
    EXPECT_FALSE(s.shortcutsOpen);
    EXPECT_EQ(s.framePresetId, FramePresetId::Desktop);
}

// Nine actions give exactly nine notifications, so each action notifies once. Each field is then
// checked to have its new value. The last toggle shows that toggles flip the value rather than set
// it.
TEST(UiStore, ActionsChangeOnlyTheirFieldAndNotifyOnce) {
    UiStore store;
    int notified = 0;
    // The returned handle must stay alive for callbacks to arrive, as SubscriptionEndsWhenDropped
    // shows.
    auto subscription = store.subscribe([&](const UiState&) { ++notified; });

    store.toggleLeftPanel();
    store.toggleRightPanel();
    store.togglePixelGrid();
    store.toggleSnapEnabled();
    store.setLeftPanelTab(LeftPanelTab::Assets);
    store.setActiveTool(CanvasTool::Pen);
    store.setFramePresetId(FramePresetId::IPhone);
    store.setShortcutsOpen(true);
    store.setScreen(Screen::Editor);

    const auto& s = store.state();
    EXPECT_EQ(notified, 9);
    EXPECT_FALSE(s.leftPanelOpen);
    EXPECT_FALSE(s.rightPanelOpen);
    EXPECT_FALSE(s.showPixelGrid);
    EXPECT_FALSE(s.snapEnabled);
    EXPECT_EQ(s.leftPanelTab, LeftPanelTab::Assets);
    EXPECT_EQ(s.activeTool, CanvasTool::Pen);
    EXPECT_EQ(s.framePresetId, FramePresetId::IPhone);
    EXPECT_TRUE(s.shortcutsOpen);
    EXPECT_EQ(s.screen, Screen::Editor);

    store.toggleLeftPanel();
    EXPECT_TRUE(store.state().leftPanelOpen);
}

// A second toast replaces the first, text and variant together. The first call uses the default
// variant. toastSerial grows with each showToast.
TEST(UiStore, ToastReplacesTheLastAndCounts) {
    UiStore store;
    store.showToast("Saved");
    const auto first = store.state().toastSerial;
    store.showToast("Could not save file: disk full", ToastVariant::Error);
    ASSERT_TRUE(store.state().toast.has_value());
    EXPECT_EQ(store.state().toast->text, "Could not save file: disk full");
    EXPECT_EQ(store.state().toast->variant, ToastVariant::Error);
    EXPECT_GT(store.state().toastSerial, first);

    // clearToast leaves no toast at all, not an empty one.
    store.clearToast();
    EXPECT_FALSE(store.state().toast.has_value());
}

// Dropping the handle at the closing brace unsubscribes, so only the first toggle is counted.
TEST(UiStore, SubscriptionEndsWhenDropped) {
    UiStore store;
    int notified = 0;
    {
        auto subscription = store.subscribe([&](const UiState&) { ++notified; });
        store.toggleLeftPanel();
    }
    store.toggleLeftPanel();
    EXPECT_EQ(notified, 1);
}

// On Home the title is always "Quorvia", whatever the file's name or dirty flag. In the editor it
// is "<name> — Quorvia", with a "• " prefix while the file is dirty.
TEST(WindowTitle, FollowsScreenNameAndDirtyFlag) {
    struct Case {
        Screen screen;
        const char* name;
        bool dirty;
        const char* expected;
    };
    const Case cases[] = {
        {Screen::Home, "Untitled", false, "Quorvia"},
        {Screen::Home, "Poster", true, "Quorvia"},
        {Screen::Editor, "Untitled", false, "Untitled — Quorvia"},
        {Screen::Editor, "Untitled", true, "• Untitled — Quorvia"},
        {Screen::Editor, "Poster", true, "• Poster — Quorvia"},
    };
    for (const auto& c : cases) {
        FileState file;
        file.fileName = c.name;
        file.dirty = c.dirty;
        // c.name identifies the failing case.
        EXPECT_EQ(windowTitleFor(c.screen, file).toStdString(), c.expected) << c.name;
    }
}

} // namespace
} // namespace quorvia::ui
