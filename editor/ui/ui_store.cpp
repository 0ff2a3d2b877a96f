// SPDX-License-Identifier: MIT
#include "editor/ui/ui_store.h"

#include <array>
#include <utility>

namespace quorvia::ui {
namespace {

constexpr std::array<std::pair<Tool, std::string_view>, 12> ToolIds{{
    {Tool::Move, "move"},
    {Tool::Frame, "frame"},
    {Tool::Rectangle, "rectangle"},
    {Tool::Ellipse, "ellipse"},
    {Tool::Triangle, "triangle"},
    {Tool::Polygon, "polygon"},
    {Tool::Star, "star"},
    {Tool::Pen, "pen"},
    {Tool::Line, "line"},
    {Tool::Text, "text"},
    {Tool::Hand, "hand"},
    {Tool::Scale, "scale"},
}};

} // namespace

void UiStore::setScreen(Screen screen) {
    apply([&](UiState& s) { s.screen = screen; });
}
void UiStore::setActiveTool(Tool tool) {
    apply([&](UiState& s) { s.activeTool = tool; });
}
void UiStore::setFramePresetId(FramePreset preset) {
    apply([&](UiState& s) { s.framePresetId = preset; });
}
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
void UiStore::showToast(std::string text, ToastVariant variant) {
    apply([&](UiState& s) {
        s.toast = Toast{std::move(text), variant};
        ++s.toastSerial;
    });
}
void UiStore::clearToast() {
    apply([](UiState& s) { s.toast.reset(); });
}
void UiStore::setShortcutsOpen(bool open) {
    apply([&](UiState& s) { s.shortcutsOpen = open; });
}

std::string_view toolId(Tool tool) {
    for (const auto& [t, id] : ToolIds)
        if (t == tool)
            return id;
    return "move";
}

} // namespace quorvia::ui
