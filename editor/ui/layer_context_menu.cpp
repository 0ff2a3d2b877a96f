// SPDX-License-Identifier: MIT
#include "editor/ui/layer_context_menu.h"

#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/ui/command_dispatcher.h"

#include <QPointer>
#include <algorithm>

namespace quorvia::ui {

std::vector<ContextMenuItem> layerContextMenuItems(CommandDispatcher& commands,
                                                   const std::string& nodeId) {
    // This context is used only while building; click handlers fetch a fresh one through the
    // dispatcher when they run.
    const EditorContext context = commands.context();
    const NodePtr node = context.document.state().document.nodes.get(nodeId);
    if (!node || node->type == NodeType::Page)
        return {};
    // Selecting first makes the right-clicked row the selection that Copy, Duplicate and Create
    // Component act on.
    context.document.selectNode(nodeId);
    const auto& selected = context.document.state().selectedIds;
    // Read after selectNode: if the node did not end up selected (a locked one, say), Copy and
    // Duplicate are shown disabled.
    const bool rowSelected = std::ranges::find(selected, nodeId) != selected.end();

    // The dispatcher goes with the editor screen; a menu outliving it does nothing.
    const QPointer<CommandDispatcher> dispatcher(&commands);
    // Builds a row for a catalogue command: text and shortcut come from the catalogue, and a click
    // runs the command with no arguments through the dispatcher; the same call is also kept in the
    // item's command field.
    const auto command = [&](CommandId id, bool disabled) {
        const CommandInfo& info = commandInfo(id);
        const CommandCall call{.command = id};
        return ContextMenuItem{.label = info.menuText(),
                               .shortcut = info.shortcutText(),
                               .disabled = disabled,
                               .onClick =
                                   [dispatcher, call] {
                                       // The QPointer reads null once the dispatcher is destroyed,
                                       // so a late click is dropped.
                                       if (dispatcher)
                                           dispatcher->run(call);
                                   },
                               .command = call};
    };
    // A change to this one node, which then marks the document dirty.
    const auto edit = [&](QString label, void (*change)(DocumentStore&, const std::string&)) {
        // Rows for direct document changes have no shortcut text and are always enabled; the click
        // handler copies the function pointer and nodeId, so it stays usable after this function
        // returns.
        return ContextMenuItem{.label = std::move(label),
                               .shortcut = {},
                               .disabled = false,
                               .onClick = [dispatcher, change, nodeId] {
                                   if (!dispatcher)
                                       return;
                                   // The change and the dirty mark run together inside one
                                   // runAction call.
                                   dispatcher->runAction([&] {
                                       // A context fetched at click time, not the one read when
                                       // the menu was built.
                                       const EditorContext ctx = dispatcher->context();
                                       change(ctx.document, nodeId);
                                       ctx.file.markDirty();
                                   });
                               }};
    };
    using Direction = DocumentStore::LayerDirection;

    std::vector<ContextMenuItem> items{
        command(CommandId::Copy, !rowSelected),
        command(CommandId::Paste, false),
        command(CommandId::Duplicate, !rowSelected),
    };
    // Create Component ignores the id and converts whatever is selected at click time, which after
    // selectNode is this row's node.
    if (node->type == NodeType::Frame || node->type == NodeType::Group)
        items.push_back(
            edit(QStringLiteral("Create Component"),
                 [](DocumentStore& d, const std::string&) { d.createComponentFromSelection(); }));
    // Instances get two extra rows, placed before the ordering rows.
    if (node->type == NodeType::Instance) {
        items.push_back(
            edit(QStringLiteral("Detach Instance"),
                 [](DocumentStore& d, const std::string& id) { d.detachInstance(id); }));
        items.push_back(
            edit(QStringLiteral("Reset Overrides"),
                 [](DocumentStore& d, const std::string& id) { d.resetInstanceOverrides(id); }));
    }
    // Hide/Show and Lock/Unlock take their labels from the node's state at build time: a visible
    // node shows "Hide". The toggles then flip whatever state the node has when clicked.
    items.insert(items.end(),
                 {
                     edit(QStringLiteral("Bring Forward"),
                          [](DocumentStore& d, const std::string& id) {
                              d.moveLayerOrder(id, Direction::Forward);
                          }),
                     edit(QStringLiteral("Send Backward"),
                          [](DocumentStore& d, const std::string& id) {
                              d.moveLayerOrder(id, Direction::Backward);
                          }),
                     edit(node->visible ? QStringLiteral("Hide") : QStringLiteral("Show"),
                          [](DocumentStore& d, const std::string& id) { d.toggleVisibility(id); }),
                     edit(node->locked ? QStringLiteral("Unlock") : QStringLiteral("Lock"),
                          [](DocumentStore& d, const std::string& id) { d.toggleLock(id); }),
                     command(CommandId::Delete, false),
                 });
    // "Delete" beside "Delete" would say nothing.
    items.back().shortcut.clear();
    // Empty for a missing node or a page.
    return items;
}

} // namespace quorvia::ui
