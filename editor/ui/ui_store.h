// SPDX-License-Identifier: MIT
#pragma once

#include "base/store.h"
#include "editor/tools/tool_tables.h"

#include <optional>
#include <string>

namespace quorvia::ui {

enum class Screen { Home, Editor };
enum class LeftPanelTab { Layers, Pages, Assets };
enum class ToastVariant { Default, Error };

struct Toast {
    std::string text;
    ToastVariant variant = ToastVariant::Default;
    bool operator==(const Toast&) const = default;
};

// What the interface shows and how the pointer acts. Reset at every start, never saved.
struct UiState {
    Screen screen = Screen::Home;
    CanvasTool activeTool = CanvasTool::Move;
    bool leftPanelOpen = true;
    bool rightPanelOpen = true;
    LeftPanelTab leftPanelTab = LeftPanelTab::Layers;
    bool showPixelGrid = true;
    bool snapEnabled = true;
    std::optional<Toast> toast;
    // Bumped by every showToast so a repeated identical message still restarts its timer.
    unsigned toastSerial = 0;
    bool shortcutsOpen = false;
    FramePresetId framePresetId = FramePresetId::Desktop;
};

class UiStore : public Store<UiState> {
public:
    UiStore() : Store<UiState>(UiState{}) {}

    void setScreen(Screen screen);
    void setActiveTool(CanvasTool tool);
    void setFramePresetId(FramePresetId preset);
    void toggleLeftPanel();
    void toggleRightPanel();
    void setLeftPanelTab(LeftPanelTab tab);
    void togglePixelGrid();
    void toggleSnapEnabled();
    void showToast(std::string text, ToastVariant variant = ToastVariant::Default);
    void clearToast();
    void setShortcutsOpen(bool open);
};

} // namespace quorvia::ui
