// SPDX-License-Identifier: MIT
#include "editor/ui/commands.h"

#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/document/recent_files.h"
#include "editor/ui/clipboard_commands.h"
#include "editor/ui/file_flows.h"
#include "editor/ui/ui_store.h"

#include <QPointer>

namespace quorvia::ui {

// Returns a reference to a function-local static constexpr array, so the twelve entries are built
// once and the reference stays valid for the whole program; the array order is the order callers
// get.
const std::array<ToolInfo, 12>& toolTable() {
    static constexpr std::array<ToolInfo, 12> tools{{
        {Tool::Move, "Move", 'V', ":/icons/tool-move.svg"},
        {Tool::Frame, "Frame", 'F', ":/icons/tool-frame.svg"},
        {Tool::Rectangle, "Rectangle", 'R', ":/icons/tool-rectangle.svg"},
        {Tool::Ellipse, "Ellipse", 'O', ":/icons/tool-ellipse.svg"},
        {Tool::Triangle, "Triangle", '3', ":/icons/tool-triangle.svg"},
        {Tool::Polygon, "Polygon", 'P', ":/icons/tool-polygon.svg"},
        {Tool::Star, "Star", 'S', ":/icons/tool-star.svg"},
        {Tool::Pen, "Pen", 'D', ":/icons/tool-pen.svg"},
        {Tool::Line, "Line", 'L', ":/icons/tool-line.svg"},
        {Tool::Text, "Text", 'T', ":/icons/tool-text.svg"},
        {Tool::Hand, "Hand", 'H', ":/icons/tool-hand.svg"},
        {Tool::Scale, "Scale", 'K', ":/icons/tool-scale.svg"},
    }};
    return tools;
}

// Same pattern as toolTable: static storage keeps the returned reference valid, and Custom is the
// last of the four entries.
const std::array<FramePresetInfo, 4>& framePresetTable() {
    static constexpr std::array<FramePresetInfo, 4> presets{{
        {FramePreset::IPhone, "iPhone 15"},
        {FramePreset::Tablet, "Tablet"},
        {FramePreset::Desktop, "Desktop"},
        {FramePreset::Custom, "Custom"},
    }};
    return presets;
}

namespace commands {

// Checks the undo history first, so with nothing to undo the call returns false and the dirty flag
// is left alone; the Edit menu disables Undo with the same past.empty() test.
bool undo(EditorContext context) {
    if (context.document.state().past.empty())
        return false;
    context.document.undo();
    // Even when this walks back to the saved state: the flag only says "maybe changed".
    context.file.markDirty();
    return true;
}

// Mirror of undo over the future stack, gated the same way as the menu's Redo row.
bool redo(EditorContext context) {
    if (context.document.state().future.empty())
        return false;
    context.document.redo();
    context.file.markDirty();
    return true;
}

// Duplicate, ungroup, delete and nudge share one shape: test the selection, call the store's
// operation on the selected items, mark dirty, return true. runMenuAction discards the result, so
// it only matters to other callers.
bool duplicate(EditorContext context) {
    if (context.document.state().selectedIds.empty())
        return false;
    context.document.duplicateSelected();
    context.file.markDirty();
    return true;
}

// Copy only reads the selection, so it neither checks a precondition nor marks the file dirty; the
// menu disables it when nothing is selected.
void copy(EditorContext context) {
    copySelected(context);
}

// The dirty mark depends only on pasteFromClipboard reporting success; with no position,
// pasteFromClipboard chooses where the paste goes.
bool paste(EditorContext context, std::optional<Point> position) {
    if (!pasteFromClipboard(context, position))
        return false;
    context.file.markDirty();
    return true;
}

// A single selected id is not enough: it returns false with no change to the document or the dirty
// flag.
bool group(EditorContext context) {
    if (context.document.state().selectedIds.size() < 2)
        return false;
    context.document.groupSelected();
    context.file.markDirty();
    return true;
}

bool ungroup(EditorContext context) {
    if (context.document.state().selectedIds.empty())
        return false;
    context.document.ungroupSelected();
    context.file.markDirty();
    return true;
}

bool deleteSelection(EditorContext context) {
    if (context.document.state().selectedIds.empty())
        return false;
    context.document.deleteSelected();
    context.file.markDirty();
    return true;
}

// The offsets pass through unchanged; a (0, 0) nudge with a selection still calls the store and
// marks the file dirty.
bool nudge(EditorContext context, double dx, double dy) {
    if (context.document.state().selectedIds.empty())
        return false;
    context.document.nudgeSelected(dx, dy);
    context.file.markDirty();
    return true;
}

// Computes the whole next camera but patches only its zoom field, and never calls markDirty.
void zoom(EditorContext context, ZoomAction action) {
    const Camera next = applyZoomAction(context.document.state().document.camera, action);
    context.document.setCamera(CameraPatch{.zoom = next.zoom});
}

} // namespace commands

namespace {

// Converts the UTF-8 C strings to QString. enabled defaults to true, so only the Edit rows that
// depend on state pass it.
MenuRow action(const char* label, const char* shortcut, const char* id, bool enabled = true) {
    return {.kind = MenuRow::Kind::Action,
            .label = QString::fromUtf8(label),
            .shortcut = QString::fromUtf8(shortcut),
            .action = QString::fromUtf8(id),
            .enabled = enabled};
}

// Leaves label, shortcut and action empty.
MenuRow separator() {
    return {.kind = MenuRow::Kind::Separator};
}

} // namespace

// Rebuilt from the current stores and storage on every call, so the enabled flags hold only for
// the state at call time and callers must rebuild to refresh them.
std::vector<MenuDefinition> menuDefinitions(EditorContext context) {
    const auto& document = context.document.state();
    // One flag shared by the Duplicate and Copy rows.
    const bool selection = !document.selectedIds.empty();

    std::vector<MenuRow> file{action("New", "⌘N", "new"), action("Open…", "⌘O", "open")};
    // The recent section appears only when storage returns at least one path: a separator, a
    // disabled heading, one indented row per path, then another separator. With no recent files,
    // File holds just New, Open, Save and Save As.
    const auto recent = getRecentFiles(context.storage);
    if (!recent.empty()) {
        file.push_back(separator());
        file.push_back({.kind = MenuRow::Kind::Heading,
                        .label = QStringLiteral("Open Recent"),
                        .enabled = false});
        for (const auto& path : recent) {
            const QString full = QString::fromStdString(path);
            // The label is only the name part from splitRecentPath, while the action id is
            // OpenRecentPrefix followed by the full path, which runMenuAction strips off again;
            // the tooltip shows the full path the label hides.
            file.push_back({.kind = MenuRow::Kind::Action,
                            .label = QString::fromStdString(splitRecentPath(path).name),
                            .action = QString::fromUtf8(OpenRecentPrefix) + full,
                            .indent = 20,
                            .toolTip = full});
        }
        file.push_back(separator());
    }
    file.push_back(action("Save", "⌘S", "save"));
    file.push_back(action("Save As…", "⇧⌘S", "save-as"));

    // Paste, Group, Ungroup, the zoom rows and Keyboard Shortcuts are always enabled here; group
    // and ungroup still return false when their selection test fails.
    return {
        {QStringLiteral("File"), std::move(file)},
        {QStringLiteral("Edit"),
         {action("Undo", "⌘Z", "undo", !document.past.empty()),
          action("Redo", "⇧⌘Z", "redo", !document.future.empty()),
          action("Duplicate", "⌘D", "duplicate", selection),
          action("Copy", "⌘C", "copy", selection), action("Paste", "⌘V", "paste")}},
        {QStringLiteral("View"),
         {action("Zoom to Selection", "⇧1", ZoomSelectionDetail),
          action("Zoom to Fit", "⇧0", ZoomFitDetail)}},
        {QStringLiteral("Object"),
         {action("Group", "⌘G", "group"), action("Ungroup", "⇧⌘G", "ungroup")}},
        {QStringLiteral("Help"), {action("Keyboard Shortcuts…", "⌘?", "shortcuts")}},
    };
}

CommandDispatcher::CommandDispatcher(EditorContext context, QObject* parent)
    : QObject(parent), context_(context) {}

// Dispatches by string comparison. The recent-file prefix is tested first because those ids carry
// a path after it; an id that matches no branch does nothing. The context is copied into ctx so
// later branches do not read the member.
QCoro::Task<> CommandDispatcher::runMenuAction(QString id) {
    const EditorContext ctx = context_;
    if (id.startsWith(QLatin1String(OpenRecentPrefix))) {
        // Drops the prefix by its length: "open-recent:" is 12 characters, so mid(12) yields the
        // path.
        const std::optional<QString> path = id.mid(QLatin1String(OpenRecentPrefix).size());
        co_await openAndShow(path);
    } else if (id == QLatin1String("new")) {
        co_await newAndShow();
    } else if (id == QLatin1String("open")) {
        // An empty optional instead of a path, through the same helper the recent rows use.
        const std::optional<QString> none;
        co_await openAndShow(none);
    } else if (id == QLatin1String("save")) {
        const SaveOptions shown;
        co_await saveDocument(ctx, shown);
    } else if (id == QLatin1String("save-as")) {
        co_await saveDocumentAs(ctx);
    } else if (id == QLatin1String("undo")) {
        // The synchronous commands' results are dropped; their own precondition checks make a menu
        // built from stale state harmless.
        commands::undo(ctx);
    } else if (id == QLatin1String("redo")) {
        commands::redo(ctx);
    } else if (id == QLatin1String("duplicate")) {
        commands::duplicate(ctx);
    } else if (id == QLatin1String("copy")) {
        commands::copy(ctx);
    } else if (id == QLatin1String("paste")) {
        commands::paste(ctx);
    } else if (id == QLatin1String("group")) {
        commands::group(ctx);
    } else if (id == QLatin1String("ungroup")) {
        commands::ungroup(ctx);
    } else if (id == QLatin1String(ZoomSelectionDetail) || id == QLatin1String(ZoomFitDetail)) {
        // The zoom ids are not handled here: the id itself is emitted as the detail for whoever
        // listens.
        emit viewRequested(id);
    } else if (id == QLatin1String("shortcuts")) {
        ctx.ui.setShortcutsOpen(true);
    }
}

// The QPointer is taken before the await so that after resuming the code can tell whether the
// dispatcher was destroyed meanwhile. The screen switches only when the dispatcher is alive and
// the open succeeded.
QCoro::Task<> CommandDispatcher::openAndShow(std::optional<QString> path) {
    QPointer self(this);
    const EditorContext ctx = context_;
    const bool opened = co_await openDocument(ctx, path);
    // The stores belong to the editor root, which outlives this dispatcher.
    if (self && opened)
        ctx.ui.setScreen(Screen::Editor);
}

// Same guard as openAndShow, around newDocument.
QCoro::Task<> CommandDispatcher::newAndShow() {
    QPointer self(this);
    const EditorContext ctx = context_;
    const bool created = co_await newDocument(ctx);
    if (self && created)
        ctx.ui.setScreen(Screen::Editor);
}

} // namespace quorvia::ui
