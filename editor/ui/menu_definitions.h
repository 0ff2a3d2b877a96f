// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/command_catalogue.h"
#include "editor/ui/editor_context.h"
#include "editor/ui/popup_menu.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorvia::ui {

// One row of a menu-bar menu: what it shows, and what choosing it runs, its command or else
// the opening of its recent file. Separators and headings run nothing.
struct MenuRow {
    PopupRow shown;
    // The row's action id: its command's, or "open-recent:" and the path of a recent file.
    QString action{};
    std::optional<CommandCall> command{};
    QString recentFile{};
};

struct MenuDefinition {
    QString title;
    std::vector<MenuRow> rows;
};

// The five menus as they are now: File (with the recent files read from storage), Edit, View,
// Object and Help, each row enabled by the current stores.
std::vector<MenuDefinition> menuDefinitions(EditorContext context);

} // namespace quorvia::ui
