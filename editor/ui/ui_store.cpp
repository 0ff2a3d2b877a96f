// SPDX-License-Identifier: MIT
#include "editor/ui/ui_store.h"

#include <utility>

namespace quorvia::ui {
// Every action below is a single apply call that edits one or more UiState fields.
void UiStore::setScreen(Screen screen) {
    apply([&](UiState& s) { s.screen = screen; });
}
void UiStore::setActiveTool(CanvasTool tool) {
    apply([&](UiState& s) { s.activeTool = tool; });
}
void UiStore::setFramePresetId(FramePresetId preset) {
    apply([&](UiState& s) { s.framePresetId = preset; });
}
// The toggles flip the current value, so two calls restore it.
void UiStore::toggleLeftPanel() {
    apply([](UiState& s) { s.leftPanelOpen = !s.leftPanelOpen; });
}
void UiStore::toggleRightPanel() {
    apply([](UiState& s) { s.rightPanelOpen = !s.rightPanelOpen; });
}
void UiStore::setLeftPanelTab(LeftPanelTab tab) {
    apply([&](UiState& s) { s.leftPanelTab = tab; });
}
void UiStore::togglePixelGrid() {
    apply([](UiState& s) { s.showPixelGrid = !s.showPixelGrid; });
}
void UiStore::toggleSnapEnabled() {
    apply([](UiState& s) { s.snapEnabled = !s.snapEnabled; });
}
// The serial rises on every call, even for text and variant equal to the current toast, so
// ToastLayer treats it as new and restarts its timer. Being unsigned, it wraps around at its
// maximum.
void UiStore::showToast(std::string text, ToastVariant variant) {
    apply([&](UiState& s) {
        s.toast = Toast{std::move(text), variant};
        ++s.toastSerial;
    });
}
// The serial is left as it is, so the next showToast still gets a number that differs from the
// last one shown.
void UiStore::clearToast() {
    apply([](UiState& s) { s.toast.reset(); });
}
void UiStore::setShortcutsOpen(bool open) {
    apply([&](UiState& s) { s.shortcutsOpen = open; });
}

} // namespace quorvia::ui
