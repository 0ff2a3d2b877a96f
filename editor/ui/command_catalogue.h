// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"
#include "editor/tools/tool_tables.h"
#include "editor/ui/editor_context.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvia::ui {

class CommandDispatcher;

// Every user command. Keys are tried in this order, the first match winning, so a command whose
// keys overlap another's (Save As before Save) comes first.
enum class CommandId : std::uint8_t {
    Tool,
    SaveAs,
    Save,
    Shortcuts,
    Open,
    New,
    ZoomSelection,
    ZoomFit,
    Undo,
    Redo,
    Duplicate,
    Copy,
    Paste,
    Group,
    Ungroup,
    CreateComponent,
    DetachInstance,
    ImportImage,
    ExportPng1x,
    ExportPng2x,
    ExportPng3x,
    ExportSvg,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    Delete,
    Nudge,
    // The toolbar's zoom buttons, which unlike the keys set no bound to the zoom.
    ToolbarZoomOut,
    ToolbarZoomReset,
    ToolbarZoomIn,
};

// A command with what it acts on, as a key, a menu row or a button asks for it.
struct CommandCall {
    CommandId command;
    // Tool: the tool to pick.
    CanvasTool tool = CanvasTool::Move;
    // Nudge: the offset in world units.
    double dx = 0;
    double dy = 0;
    // Paste: where to centre what is pasted (world units); none pastes where it was copied.
    std::optional<Point> at{};

    bool operator==(const CommandCall&) const = default;
};

// Whether a modifier must be held for a key to match, must not be, or does not matter.
enum class Held : std::uint8_t { Either, Yes, No };

// A key press as the keyboard handler matches it. Cmd is Control (on macOS either of Command and
// Control).
struct KeyChord {
    // A Qt::Key.
    int key;
    Held cmd = Held::Either;
    Held shift = Held::Either;
    // For a digit: also the physical key printed with it, whatever the layout types with Shift.
    bool anyLayout = false;
};

// A key of a command and the call it makes.
struct KeyBinding {
    KeyChord chord;
    CommandCall call;
};

// A command as every surface shows and runs it.
struct CommandInfo {
    CommandId id;
    // Its action id; the two zoom targets' ids are the view command's details.
    std::string_view action;
    // As the shortcuts list and the tooltips name it.
    std::string_view label;
    // As the menus name it, when that differs from `label` ("Open…").
    std::string_view menuLabel{};
    // Its keys as shown beside it ("⇧⌘S"); empty when none are shown.
    std::string_view shortcut{};
    std::vector<KeyBinding> keys{};
    // Whether menus offer it now; none: always. Keys run it regardless: a command that needs a
    // selection or a history checks that itself and otherwise does nothing.
    bool (*enabled)(const EditorContext&) = nullptr;
    void (*run)(CommandDispatcher&, const CommandCall&) = nullptr;

    bool isEnabled(const EditorContext& context) const { return !enabled || enabled(context); }
    QString labelText() const;
    QString menuText() const;
    QString shortcutText() const;
    // The label, and the shortcut in parentheses when there is one: "Zoom to fit (⇧0)".
    QString toolTip() const;
};

// Every command once, in the order their keys are tried.
const std::vector<CommandInfo>& commandCatalogue();
const CommandInfo& commandInfo(CommandId id);

// A tool's key as shown: "V".
QString toolKeyText(const ToolInfo& tool);
// A tool's tooltip: "Move (V)".
QString toolTipFor(const ToolInfo& tool);

} // namespace quorvia::ui
