// SPDX-License-Identifier: MIT
#pragma once

#include "editor/geometry/camera.h"
#include "editor/model/geometry_types.h"
#include "editor/ui/editor_context.h"
#include "editor/ui/ui_store.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace quorvia::ui {

// A drawing tool as the toolbar, the keys and the shortcuts list show it. `key` is the one
// key that picks it (upper case for letters, as Qt numbers its key codes).
struct ToolInfo {
    Tool tool;
    const char* label;
    char key;
    const char* icon;
};

// The twelve tools in toolbar order.
const std::array<ToolInfo, 12>& toolTable();

struct FramePresetInfo {
    FramePreset preset;
    const char* name;
};

// The frame presets in picker order.
const std::array<FramePresetInfo, 4>& framePresetTable();

// The document commands behind the menus, the keys and the context menus. Each one that can
// change the document marks it dirty right after, and answers whether it ran; those whose
// precondition fails (nothing to undo, nothing selected) do nothing at all.
namespace commands {
bool undo(EditorContext context);
bool redo(EditorContext context);
bool duplicate(EditorContext context);
void copy(EditorContext context);
// Pastes through the paste command at `position` (world units) when given.
bool paste(EditorContext context, std::optional<Point> position = std::nullopt);
// Needs at least two selected ids.
bool group(EditorContext context);
// Needs one selected id; marks the document dirty even when none of them was a group.
bool ungroup(EditorContext context);
bool deleteSelection(EditorContext context);
// Moves the selection by (dx, dy) world units as one undo step.
bool nudge(EditorContext context, double dx, double dy);
// Changes only the camera's zoom, keeping its offset; the document stays clean.
void zoom(EditorContext context, ZoomAction action);
} // namespace commands

// One row of a menu-bar menu. Separators and headings have no action; `shortcut` is display
// text only (the keys themselves belong to the keyboard handler).
struct MenuRow {
    enum class Kind { Action, Separator, Heading };
    Kind kind = Kind::Action;
    QString label{};
    QString shortcut{};
    QString action{};
    bool enabled = true;
    // Extra left indent in logical pixels (the recent files under their heading).
    int indent = 0;
    QString toolTip{};
};

struct MenuDefinition {
    QString title;
    std::vector<MenuRow> rows;
};

// The five menus as they are now: File (with the recent files read from storage), Edit, View,
// Object and Help, each row enabled by the current stores.
std::vector<MenuDefinition> menuDefinitions(EditorContext context);

// The view command's details: fit the selection, or everything visible.
inline constexpr const char* ZoomSelectionDetail = "zoom-selection";
inline constexpr const char* ZoomFitDetail = "zoom-fit";
// What precedes the path in a recent file's action id.
inline constexpr const char* OpenRecentPrefix = "open-recent:";

// Runs menu actions by id. Commands that wait for the host (dialogs, files) finish later and do
// not hold up others meanwhile.
class CommandDispatcher : public QObject {
    Q_OBJECT
public:
    CommandDispatcher(EditorContext context, QObject* parent = nullptr);

    // Runs the action with this id; an unknown id does nothing.
    QCoro::Task<> runMenuAction(QString action);

    EditorContext context() const { return context_; }

signals:
    // The view command, with ZoomSelectionDetail or ZoomFitDetail.
    void viewRequested(const QString& detail);

private:
    QCoro::Task<> openAndShow(std::optional<QString> path);
    QCoro::Task<> newAndShow();

    EditorContext context_;
};

} // namespace quorvia::ui
