// SPDX-License-Identifier: MIT
#include "editor/ui/menu_definitions.h"

#include "editor/document/recent_files.h"

#include <initializer_list>

namespace quorvia::ui {
namespace {

using C = CommandId;

// What precedes the path in a recent file's action id.
constexpr const char* OpenRecentPrefix = "open-recent:";

// Label, shortcut and action come from the command catalogue. Enabled is evaluated now against the
// context, so a row reflects only the stores at build time.
MenuRow commandRow(const EditorContext& context, CommandId id) {
    const CommandInfo& command = commandInfo(id);
    return {.shown = {.label = command.menuText(),
                      .shortcut = command.shortcutText(),
                      .enabled = command.isEnabled(context)},
            .action = QString::fromUtf8(command.action),
            .command = CommandCall{.command = id}};
}

// Rows appear in the order the ids are listed.
std::vector<MenuRow> commandRows(const EditorContext& context,
                                 std::initializer_list<CommandId> ids) {
    std::vector<MenuRow> rows;
    for (const CommandId id : ids)
        rows.push_back(commandRow(context, id));
    return rows;
}

// A separator carries only its kind: no action, command or recent file.
MenuRow separator() {
    return {.shown = {.kind = PopupRow::Kind::Separator}};
}

// The recent files, newest first, under their heading; nothing while the list is empty.
std::vector<MenuRow> recentFileRows(const EditorContext& context) {
    // Storage is read on every build, so the list is current each time a menu opens.
    const auto recent = getRecentFiles(context.storage);
    if (recent.empty())
        return {};
    // The heading is disabled so it cannot be chosen.
    std::vector<MenuRow> rows{separator(),
                              {.shown = {.kind = PopupRow::Kind::Heading,
                                         .label = QStringLiteral("Open Recent"),
                                         .enabled = false}}};
    for (const auto& path : recent) {
        const QString full = QString::fromStdString(path);
        // Each row shows the name part of the path, indented under the heading, with the full path
        // as tooltip. Its action is the prefix plus the full path, as in
        // "open-recent:/docs/plan.qv".
        rows.push_back({.shown = {.label = QString::fromStdString(splitRecentPath(path).name),
                                  .indent = 20,
                                  .toolTip = full},
                        .action = QString::fromUtf8(OpenRecentPrefix) + full,
                        .recentFile = full});
    }
    // The closing separator keeps the recent files apart from Save.
    rows.push_back(separator());
    return rows;
}

} // namespace

std::vector<MenuDefinition> menuDefinitions(EditorContext context) {
    // With no recent files, Open is followed directly by Save, with no separators between them.
    std::vector<MenuRow> file = commandRows(context, {C::New, C::Open});
    for (MenuRow& row : recentFileRows(context))
        file.push_back(std::move(row));
    for (MenuRow& row : commandRows(context, {C::Save, C::SaveAs, C::ImportImage, C::ExportPng1x,
                                              C::ExportPng2x, C::ExportPng3x, C::ExportSvg}))
        file.push_back(std::move(row));

    // The order here fixes each menu's index as used by the bar's titles: File 0 through Help 4.
    return {
        {QStringLiteral("File"), std::move(file)},
        {QStringLiteral("Edit"),
         commandRows(context, {C::Undo, C::Redo, C::Duplicate, C::Copy, C::Paste})},
        {QStringLiteral("View"), commandRows(context, {C::ZoomSelection, C::ZoomFit})},
        {QStringLiteral("Object"),
         commandRows(context, {C::Group, C::Ungroup, C::CreateComponent, C::DetachInstance})},
        {QStringLiteral("Help"), commandRows(context, {C::Shortcuts})},
    };
}

} // namespace quorvia::ui
