// SPDX-License-Identifier: MIT
#include "editor/ui/command_catalogue.h"

#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/geometry/camera.h"
#include "editor/ui/clipboard_commands.h"
#include "editor/ui/command_dispatcher.h"
#include "editor/ui/export_flow.h"
#include "editor/ui/file_flows.h"
#include "editor/ui/image_import.h"
#include "editor/ui/ui_store.h"

#include <QWidget>
#include <Qt>
#include <QtGlobal>
#include <initializer_list>
#include <utility>

namespace quorvia::ui {
namespace {

using C = CommandId;

// One world unit per arrow press; ShiftNudgeStep below gives ten with Shift held.
constexpr double NudgeStep = 1;

// The exports need something on the active page to draw.
bool pageHasDrawing(const EditorContext& context) {
    // Used only as the export rows' enabled test, so an empty page greys those menu rows; the
    // exports have no keys to bypass it.
    return !context.document.getDrawableNodes().empty();
}

// A template per kind gives each export row a plain function matching CommandInfo::run; the
// dispatcher's parent is handed to exportDocument as its widget, or null when that parent is not a
// QWidget.
template <ExportKind kind> void runExport(CommandDispatcher& d, const CommandCall&) {
    exportDocument(d.context(), kind, qobject_cast<QWidget*>(d.parent()));
}
constexpr double ShiftNudgeStep = 10;

// Cmd must be held; Shift defaults to Either, so cmd(Qt::Key_S) also matches ⇧⌘S, which is why
// Save As comes before Save in the list and wins that press.
KeyChord cmd(int key, Held shift = Held::Either) {
    return {.key = key, .cmd = Held::Yes, .shift = shift};
}

// Shift must be held and Cmd may or may not be; anyLayout asks the matcher to accept the digit's
// physical key too, so Zoom to Fit lists Key_0 for that and Key_ParenRight for layouts that report
// the shifted symbol.
KeyChord shifted(int key, bool anyLayout = false) {
    return {.key = key, .shift = Held::Yes, .anyLayout = anyLayout};
}

// No modifier is checked, so Delete and Backspace delete with any combination held.
KeyChord anyModifiers(int key) {
    return {.key = key};
}

// Keys of a command that takes no arguments.
std::vector<KeyBinding> pressing(std::initializer_list<KeyChord> chords) {
    // Each call is left default here; buildCatalogue fills in the owning command's id afterwards.
    std::vector<KeyBinding> keys;
    for (const KeyChord& chord : chords)
        keys.push_back({.chord = chord, .call = {}});
    return keys;
}

// One binding per entry of toolTable. Cmd must not be held, so a tool key never takes a ⌘ shortcut
// such as ⌘V, even though Tool is tried first.
std::vector<KeyBinding> toolKeys() {
    std::vector<KeyBinding> keys;
    for (const ToolInfo& tool : toolTable())
        keys.push_back({.chord = {.key = tool.key, .cmd = Held::No},
                        .call = {.command = C::Tool, .tool = tool.tool}});
    return keys;
}

// Four arrows times two Shift states make eight bindings; Shift+Left, for example, gives dx = -1 ×
// 10 = -10 and dy = 0 × 10 = 0. Cmd is left as Either.
std::vector<KeyBinding> nudgeKeys() {
    const struct {
        int key;
        double x, y;
    } arrows[] = {
        {Qt::Key_Left, -1, 0}, {Qt::Key_Right, 1, 0}, {Qt::Key_Up, 0, -1}, {Qt::Key_Down, 0, 1}};
    std::vector<KeyBinding> keys;
    for (const auto& arrow : arrows)
        for (const auto& [shift, step] :
             {std::pair{Held::No, NudgeStep}, std::pair{Held::Yes, ShiftNudgeStep}})
            keys.push_back(
                {.chord = {.key = arrow.key, .shift = shift},
                 .call = {.command = C::Nudge, .dx = arrow.x * step, .dy = arrow.y * step}});
    return keys;
}

bool hasSelection(const EditorContext& context) {
    // Serves both as the menus' enabled test and as the run-time guard, since keys run a command
    // even when its menu row is greyed.
    return !context.document.state().selectedIds.empty();
}

bool canUndo(const EditorContext& context) {
    return !context.document.state().past.empty();
}

bool canRedo(const EditorContext& context) {
    return !context.document.state().future.empty();
}

// Grouping needs at least two selected nodes; with one or none the Group key does nothing and
// nothing is marked dirty.
bool canGroup(const EditorContext& context) {
    return context.document.state().selectedIds.size() >= 2;
}

// A document edit: it runs only when `Can` allows it, and then marks the document dirty, even
// when the edit changed nothing or walked back to the saved state: the flag says "maybe changed".
template <bool (*Can)(const EditorContext&), void (DocumentStore::*Edit)()>
void edit(CommandDispatcher& dispatcher, const CommandCall&) {
    const EditorContext context = dispatcher.context();
    if (!Can(context))
        return;
    (context.document.*Edit)();
    context.file.markDirty();
}

void createComponent(CommandDispatcher& dispatcher, const CommandCall&) {
    const EditorContext context = dispatcher.context();
    // Dirty only when the store reports a component was made; otherwise the selection was
    // unsuitable and a toast says what to select.
    if (context.document.createComponentFromSelection())
        context.file.markDirty();
    else
        context.ui.showToast("Select a frame or group to create a component", ToastVariant::Error);
}

// Detaches the primary selection when it is an instance.
void detachSelectedInstance(CommandDispatcher& dispatcher, const CommandCall&) {
    const EditorContext context = dispatcher.context();
    const NodePtr node = context.document.getSelectedNode();
    // A null node and a node of another type both end in the same toast, leaving the document
    // untouched.
    if (!node || node->type != NodeType::Instance) {
        context.ui.showToast("Select a component instance to detach", ToastVariant::Error);
        return;
    }
    context.document.detachInstance(node->id);
    context.file.markDirty();
}

// Only the zoom changes, about the canvas's top-left corner; the camera is not the document.
template <ZoomAction Action> void zoom(CommandDispatcher& dispatcher, const CommandCall&) {
    const EditorContext context = dispatcher.context();
    // applyZoomAction works on a copy of the current camera; only its zoom is written back.
    const Camera next = applyZoomAction(context.document.state().document.camera, Action);
    context.document.setCamera(CameraPatch{.zoom = next.zoom});
}

// A picture on the clipboard is read before it is placed, so the document is marked dirty when
// the paste ends rather than when it is asked for.
QCoro::Task<> paste(CommandDispatcher& dispatcher, CommandCall call) {
    // The call is a value parameter and the context a local copy, so nothing after the co_await
    // depends on the dispatcher or on the caller's CommandCall still existing.
    const EditorContext context = dispatcher.context();
    // windowSize yields a callable that measures the window when a picture is placed, not now;
    // canvasCentre is read now, at the moment of the paste.
    PastePlacement placement{dispatcher.windowSize(), dispatcher.canvasCentre()};
    const bool pasted = co_await pasteFromClipboard(context, call.at, std::move(placement));
    if (pasted)
        context.file.markDirty();
}

void requestView(CommandDispatcher& dispatcher, const CommandCall& call) {
    // call.command is ZoomSelection or ZoomFit, the only rows that use this handler; the
    // dispatcher turns it into that row's action id.
    dispatcher.requestView(call.command);
}

std::vector<CommandInfo> buildCatalogue() {
    // The order below is the key-matching order: Undo requires Shift up so ⇧⌘Z reaches Redo, and
    // Group does the same for Ungroup; Zoom In binds both Key_Equal and Key_Plus so either report
    // of that key matches; after the list is built every key is stamped with its command's id.
    std::vector<CommandInfo> commands{
        {.id = C::Tool,
         .action = "tool",
         .label = "Tool",
         .keys = toolKeys(),
         .run = [](CommandDispatcher& d,
                   const CommandCall& call) { d.context().ui.setActiveTool(call.tool); }},
        {.id = C::SaveAs,
         .action = "save-as",
         .label = "Save As",
         .menuLabel = "Save As…",
         .shortcut = "⇧⌘S",
         .keys = pressing({cmd(Qt::Key_S, Held::Yes)}),
         .run = [](CommandDispatcher& d, const CommandCall&) { saveDocumentAs(d.context()); }},
        {.id = C::Save,
         .action = "save",
         .label = "Save",
         .shortcut = "⌘S",
         .keys = pressing({cmd(Qt::Key_S)}),
         .run = [](CommandDispatcher& d, const CommandCall&) { saveDocument(d.context()); }},
        {.id = C::Shortcuts,
         .action = "shortcuts",
         .label = "Keyboard shortcuts",
         .menuLabel = "Keyboard Shortcuts…",
         .shortcut = "⌘?",
         .keys = pressing({cmd(Qt::Key_Slash, Held::Yes), cmd(Qt::Key_Question)}),
         .run = [](CommandDispatcher& d,
                   const CommandCall&) { d.context().ui.setShortcutsOpen(true); }},
        {.id = C::Open,
         .action = "open",
         .label = "Open",
         .menuLabel = "Open…",
         .shortcut = "⌘O",
         .keys = pressing({cmd(Qt::Key_O)}),
         .run = [](CommandDispatcher& d, const CommandCall&) { d.openAndShow(std::nullopt); }},
        {.id = C::New,
         .action = "new",
         .label = "New",
         .shortcut = "⌘N",
         .keys = pressing({cmd(Qt::Key_N)}),
         .run = [](CommandDispatcher& d, const CommandCall&) { d.newAndShow(); }},
        {.id = C::ZoomSelection,
         .action = "zoom-selection",
         .label = "Zoom to selection",
         .menuLabel = "Zoom to Selection",
         .shortcut = "⇧1",
         .keys = pressing({shifted(Qt::Key_1, true), shifted(Qt::Key_Exclam)}),
         .run = requestView},
        {.id = C::ZoomFit,
         .action = "zoom-fit",
         .label = "Zoom to fit",
         .menuLabel = "Zoom to Fit",
         .shortcut = "⇧0",
         .keys = pressing({shifted(Qt::Key_0, true), shifted(Qt::Key_ParenRight)}),
         .run = requestView},
        {.id = C::Undo,
         .action = "undo",
         .label = "Undo",
         .shortcut = "⌘Z",
         .keys = pressing({cmd(Qt::Key_Z, Held::No)}),
         .enabled = canUndo,
         .run = edit<canUndo, &DocumentStore::undo>},
        {.id = C::Redo,
         .action = "redo",
         .label = "Redo",
         .shortcut = "⇧⌘Z",
         .keys = pressing({cmd(Qt::Key_Z, Held::Yes)}),
         .enabled = canRedo,
         .run = edit<canRedo, &DocumentStore::redo>},
        {.id = C::Duplicate,
         .action = "duplicate",
         .label = "Duplicate",
         .shortcut = "⌘D",
         .keys = pressing({cmd(Qt::Key_D)}),
         .enabled = hasSelection,
         .run = edit<hasSelection, &DocumentStore::duplicateSelected>},
        {.id = C::Copy,
         .action = "copy",
         .label = "Copy",
         .shortcut = "⌘C",
         .keys = pressing({cmd(Qt::Key_C)}),
         .enabled = hasSelection,
         // With nothing selected this empties the clipboard; copying never makes the document
         // dirty.
         .run = [](CommandDispatcher& d, const CommandCall&) { copySelected(d.context()); }},
        {.id = C::Paste,
         .action = "paste",
         .label = "Paste",
         .shortcut = "⌘V",
         .keys = pressing({cmd(Qt::Key_V)}),
         .run = [](CommandDispatcher& d, const CommandCall& call) { paste(d, call); }},
        {.id = C::Group,
         .action = "group",
         .label = "Group",
         .shortcut = "⌘G",
         .keys = pressing({cmd(Qt::Key_G, Held::No)}),
         .run = edit<canGroup, &DocumentStore::groupSelected>},
        {.id = C::Ungroup,
         .action = "ungroup",
         .label = "Ungroup",
         .shortcut = "⇧⌘G",
         .keys = pressing({cmd(Qt::Key_G, Held::Yes)}),
         // Also dirty when none of the selected nodes was a group.
         .run = edit<hasSelection, &DocumentStore::ungroupSelected>},
        {.id = C::CreateComponent,
         .action = "create-component",
         .label = "Create Component",
         .run = createComponent},
        {.id = C::DetachInstance,
         .action = "detach-instance",
         .label = "Detach Instance",
         .run = detachSelectedInstance},
        {.id = C::ImportImage,
         .action = "import-image",
         .label = "Import Image",
         .menuLabel = "Import Image…",
         .run = [](CommandDispatcher& d,
                   const CommandCall&) { importImageCommand(d.context(), d.windowSize()); }},
        {.id = C::ExportPng1x,
         .action = "export-png-1",
         .label = "Export PNG (1x)",
         .enabled = pageHasDrawing,
         .run = runExport<ExportKind::Png1x>},
        {.id = C::ExportPng2x,
         .action = "export-png-2",
         .label = "Export PNG (2x)",
         .enabled = pageHasDrawing,
         .run = runExport<ExportKind::Png2x>},
        {.id = C::ExportPng3x,
         .action = "export-png-3",
         .label = "Export PNG (3x)",
         .enabled = pageHasDrawing,
         .run = runExport<ExportKind::Png3x>},
        {.id = C::ExportSvg,
         .action = "export-svg",
         .label = "Export SVG",
         .menuLabel = "Export SVG…",
         .enabled = pageHasDrawing,
         .run = runExport<ExportKind::Svg>},
        {.id = C::ZoomIn,
         .action = "zoom-in",
         .label = "Zoom in",
         .shortcut = "⌘+",
         .keys = pressing({cmd(Qt::Key_Equal), cmd(Qt::Key_Plus)}),
         .run = zoom<ZoomAction::KeyZoomIn>},
        {.id = C::ZoomOut,
         .action = "zoom-out",
         .label = "Zoom out",
         .shortcut = "⌘-",
         .keys = pressing({cmd(Qt::Key_Minus)}),
         .run = zoom<ZoomAction::KeyZoomOut>},
        {.id = C::ZoomReset,
         .action = "zoom-reset",
         .label = "Zoom to 100%",
         .shortcut = "⌘0",
         .keys = pressing({cmd(Qt::Key_0)}),
         .run = zoom<ZoomAction::KeyZoomReset>},
        {.id = C::Delete,
         .action = "delete",
         .label = "Delete",
         .shortcut = "Delete",
         .keys = pressing({anyModifiers(Qt::Key_Delete), anyModifiers(Qt::Key_Backspace)}),
         .enabled = hasSelection,
         .run = edit<hasSelection, &DocumentStore::deleteSelected>},
        {.id = C::Nudge,
         .action = "nudge",
         .label = "Nudge",
         .keys = nudgeKeys(),
         // One undo step per press, auto-repeats included.
         .run =
             [](CommandDispatcher& d, const CommandCall& call) {
                 // Same shape as edit<hasSelection, …>, but nudgeSelected takes the call's dx and
                 // dy, which edit's argumentless member pointer cannot pass; without a selection
                 // nothing moves and nothing is marked dirty.
                 const EditorContext c = d.context();
                 if (!hasSelection(c))
                     return;
                 c.document.nudgeSelected(call.dx, call.dy);
                 c.file.markDirty();
             }},
        {.id = C::ToolbarZoomOut,
         .action = "toolbar-zoom-out",
         .label = "Zoom out",
         .run = zoom<ZoomAction::ToolbarZoomOut>},
        {.id = C::ToolbarZoomReset,
         .action = "toolbar-zoom-reset",
         .label = "Zoom to 100%",
         .run = zoom<ZoomAction::ToolbarZoomReset>},
        {.id = C::ToolbarZoomIn,
         .action = "toolbar-zoom-in",
         .label = "Zoom in",
         .run = zoom<ZoomAction::ToolbarZoomIn>},
    };
    // A key of a command always makes a call to that command.
    for (CommandInfo& command : commands)
        for (KeyBinding& key : command.keys)
            key.call.command = command.id;
    return commands;
}

// An empty keys string leaves the label alone; "Move" with "V" gives "Move (V)".
QString labelWithKeys(const QString& label, const QString& keys) {
    return keys.isEmpty() ? label : QStringLiteral("%1 (%2)").arg(label, keys);
}

} // namespace

// Labels are UTF-8 literals holding characters such as "…" and "⇧⌘", so they are decoded as UTF-8
// rather than Latin-1.
QString CommandInfo::labelText() const {
    return QString::fromUtf8(label);
}

// Falls back to label when no menu label is set: Save shows "Save", Open shows "Open…".
QString CommandInfo::menuText() const {
    return QString::fromUtf8(menuLabel.empty() ? label : menuLabel);
}

QString CommandInfo::shortcutText() const {
    return QString::fromUtf8(shortcut);
}

// Uses label rather than menuLabel, so Open's tooltip is "Open (⌘O)" without the ellipsis.
QString CommandInfo::toolTip() const {
    return labelWithKeys(labelText(), shortcutText());
}

const std::vector<CommandInfo>& commandCatalogue() {
    // Built on the first call and kept for the program's life, so references returned from here
    // and from commandInfo stay valid; C++ makes this first initialisation thread-safe.
    static const std::vector<CommandInfo> commands = buildCatalogue();
    return commands;
}

const CommandInfo& commandInfo(CommandId id) {
    // A linear scan of the thirty entries, one per CommandId; an id without an entry ends the
    // program through qFatal, which does not return, so no value is needed after it.
    for (const CommandInfo& command : commandCatalogue())
        if (command.id == id)
            return command;
    qFatal("The command catalogue has no entry for command %d", static_cast<int>(id));
}

QString toolKeyText(const ToolInfo& tool) {
    // The tool's key read as a Latin-1 character: a key 'V' shows as "V".
    return QString(QChar::fromLatin1(tool.key));
}

// Same format as CommandInfo::toolTip, with the tool's key as the shortcut: "Move (V)".
QString toolTipFor(const ToolInfo& tool) {
    return labelWithKeys(QString::fromUtf8(tool.label), toolKeyText(tool));
}

} // namespace quorvia::ui
