// SPDX-License-Identifier: MIT
#pragma once

#include "base/store.h"
#include "editor/geometry/camera.h"
#include "editor/geometry/draft.h"
#include "editor/model/document.h"
#include "editor/model/geometry_types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvia {

// A partial camera change: each field that is set replaces the camera's.
struct CameraPatch {
    std::optional<double> x = std::nullopt;
    std::optional<double> y = std::nullopt;
    std::optional<double> zoom = std::nullopt;
};

// Partial changes of a style: each field that is set replaces the style's.
struct ColorStylePatch {
    std::optional<std::string> name;
    std::optional<std::string> color;
};
struct TextStylePatch {
    std::optional<std::string> name;
    std::optional<std::string> fontFamily;
    std::optional<double> fontSize;
    std::optional<double> fontWeight;
    std::optional<double> lineHeight;
    std::optional<std::string> textAlign;
    std::optional<std::string> fill;
};

// One undo step: what undo and redo put back. The maps share their records with the document
// they were taken from, so a snapshot costs only what later changes replace.
struct HistorySnapshot {
    OrderedMap<NodePtr> nodes;
    std::vector<std::string> selectedIds;
    OrderedMap<ColorStyle> colorStyles;
    OrderedMap<TextStyle> textStyles;
    OrderedMap<Component> components;
};

// The document and the editing state around it. `selectedIds` is in selection order (the first
// is the primary selection); `marquee` is in world units and may have a negative size while
// dragged; `past` runs oldest first, `future` next redo first.
struct DocumentState {
    Document document;
    std::vector<std::string> selectedIds;
    std::optional<DraftShape> draft;
    std::optional<Bounds> marquee;
    std::vector<NodePtr> clipboard;
    std::vector<HistorySnapshot> past;
    std::vector<HistorySnapshot> future;
};

// The observable store of the open document. It starts with a new document and everything else
// empty.
class DocumentStore : public Store<DocumentState> {
public:
    DocumentStore();

    // Back to a new document: the default page and frame, default styles, no components, the
    // camera at the origin, nothing selected or being drawn, no history. The clipboard stays.
    void resetDocument();

    // Puts a document read from a file in place: its nodes and camera as given, the page with
    // the lowest sortOrder active, its assets; nothing selected or being drawn, no history. The
    // clipboard stays.
    void loadDocument(OrderedMap<NodePtr> nodes, Camera camera, Assets assets);

    // The camera (camera_operations.cpp). Neither records history nor makes the document dirty.
    // Merges the given fields into the camera as they are: callers apply their own limits.
    void setCamera(CameraPatch patch);
    // Shows `box` as large as fits in `viewport` less `margin` on each side, centred; nothing
    // happens for a box without area.
    void zoomToBounds(const Bounds& box, double viewportWidth, double viewportHeight,
                      double margin = 64);

    // Undo history (history.cpp). At most MaxHistory steps are kept each way.
    static constexpr std::size_t MaxHistory = 100;
    // Called before an undoable change: remembers the state as it is and forgets what redo had.
    void recordHistory();
    // Put back the state before the last recorded change, or after the last undone one. The
    // camera, the shape being drawn and the marquee stay; the active page stays when it still
    // exists. Nothing happens when there is nothing to undo or redo.
    void undo();
    void redo();

    // Pages (pages.cpp). Page order is sortOrder ascending, ties in document order.
    std::vector<NodePtr> getPages() const;
    // Shows another page: clears the selection, the shape being drawn and the marquee. The
    // camera stays. Nothing happens for the active page or an id that is not a page.
    void setActivePage(std::string_view pageId);
    // A new page "Page n" with its "Desktop" frame, after the last page; it becomes active and
    // the camera goes back to the origin. One undo step.
    std::string addPage();
    // Removes a page with everything below it but other pages; refused (false, no undo step)
    // for the last page or an id that is not a page.
    bool deletePage(std::string_view pageId);

    // Selection queries.
    // The active page, else the first page in document order, else null.
    NodePtr getRootPage() const;
    // The nodes of the selected ids that exist and are not pages, in selection order.
    std::vector<NodePtr> getSelectedNodes() const;
    // The node of the first selected id when it exists and is not a page.
    NodePtr getSelectedNode() const;
    std::vector<NodePtr> getChildren(std::string_view parentId) const;
    // The paint order of the active page.
    std::vector<NodePtr> getDrawableNodes() const;
    std::vector<NodePtr> exportSelectedNodes() const;

    // Selection (selection_operations.cpp). No operation leaves an id selected twice.
    void setSelectedIds(std::vector<std::string> ids);
    void clearSelection();
    void selectNode(std::string_view id, bool additive = false);
    void selectNodesInRect(Bounds rectangle, bool additive = false);
    void setDraft(std::optional<DraftShape> draft);
    void setMarquee(std::optional<Bounds> marquee);

    // Node edits (node_operations.cpp, update_node.cpp). Those that say so record one undo step.
    void addNode(NodePtr node);
    // The central edit: merges the changes, resizes vectors about their centre, keeps instance
    // colour overrides, re-applies linked styles, refreshes the component the node belongs to.
    void updateNode(std::string_view id, const NodePatch& changes);
    void updateNodeWithHistory(std::string_view id, const NodePatch& changes); // records
    void updateSelectedWithHistory(const NodePatch& changes);                  // records
    void deleteSelected();                                                     // records
    void toggleVisibility(std::string_view id);                                // records
    void toggleLock(std::string_view id);                                      // records
    void renameNode(std::string_view id, std::string_view name);               // records
    void moveSelected(double dx, double dy);
    void nudgeSelected(double dx, double dy); // records

    // Structure (structure_operations.cpp).
    enum class LayerDirection { Forward, Backward };
    enum class DropPosition { Before, After };
    enum class AlignMode { Left, CenterH, Right, Top, CenterV, Bottom };
    void groupSelected();                                               // records
    void ungroupSelected();                                             // records
    void moveLayerOrder(std::string_view id, LayerDirection direction); // records
    void reorderNode(std::string_view id, std::string_view targetId, DropPosition position);
    void alignSelected(AlignMode mode); // records

    // Styles (style_operations.cpp). Each records one undo step; the two that link the
    // selection only when they link anything.
    // A colour style added after the others; its id.
    std::string createColorStyle(std::string name, std::string color);
    // Merges the changes into the style and recolours every node linked to it, on every page.
    // Records a step even for an id that is not there.
    void updateColorStyle(std::string_view styleId, const ColorStylePatch& changes);
    // Removes the style; the nodes linked to it keep their colours and lose the link.
    void deleteColorStyle(std::string_view styleId);
    // A text style with the default appearance (Inter 16, regular, line height 1.4, left,
    // black); its id.
    std::string createTextStyle(std::string name);
    void updateTextStyle(std::string_view styleId, const TextStylePatch& changes);
    void deleteTextStyle(std::string_view styleId);
    // Links every selected node to the colour style, which writes its colour into it.
    void applyColorStyleToSelected(std::string_view styleId);
    // Links the selected texts to the text style; other selected nodes are left alone.
    void applyTextStyleToSelected(std::string_view styleId);

    // Components (component_operations.cpp).
    // Turns the first selected node, a frame or group, into the source of a new component
    // captured from it, and selects it alone; one undo step. None for any other selection.
    std::optional<std::string> createComponentFromSelection();
    // An instance of the component with its top-left corner at `position`, in the first
    // selected frame else on the page, selected alone; one undo step. None for a component
    // that is not there or a document without a page.
    std::optional<std::string> createInstance(std::string_view componentId, Point position);
    // Replaces the instance by copies of its component's nodes, its overrides laid on, moved to
    // where the instance shows them, with fresh ids; the root copy is selected. One undo step;
    // nothing for a node that is no instance or whose component is gone.
    void detachInstance(std::string_view instanceId);
    // Clears the instance's overrides; always one undo step.
    void resetInstanceOverrides(std::string_view instanceId);

    // Creation (create_operations.cpp). The caller records history and selects the result.
    struct ShapeRect {
        double x = 0, y = 0, width = 0, height = 0;
        std::optional<double> x2, y2;
        std::optional<std::string> startAnchor, endAnchor;
    };
    struct VectorOptions {
        std::optional<std::string> name, fill, stroke;
        std::optional<double> strokeWidth;
    };
    struct FramePreset {
        std::string name;
        double width = 0, height = 0;
    };
    std::optional<std::string> createShape(ShapeKind kind, const ShapeRect& rect);
    std::optional<std::string> createVectorFromPath(const std::vector<VectorPoint>& points,
                                                    bool closed, const VectorOptions& options = {});
    std::optional<std::string> createFramePreset(Point centre, const FramePreset& preset);

    // The symbol library (library_operations.cpp). Places the library item as vectors, one per
    // stroke, `size` world units for its whole drawing space, the box of its strokes centred on
    // `centre`; several strokes are grouped under the item's name. The vector or group is
    // selected alone and its id returned. One undo step, recorded whenever the item and a page
    // exist, even if no stroke turns out to be drawable. None for an unknown id, a document
    // without a page or an item with nothing to draw.
    std::optional<std::string> insertLibrarySymbol(std::string_view symbolId, Point centre,
                                                   double size = 48);

    // A picture to place: its data URL, its natural size in pixels, where its top-left corner
    // goes (none: the middle of the window) and its name (none or empty: "Image N").
    struct ImageInsert {
        std::string src;
        double naturalWidth = 0, naturalHeight = 0;
        std::optional<Point> topLeft;
        std::optional<std::string> name;
    };
    // An image node at the picture's fitted display size, in the first selected frame else on
    // the page, selected alone; one undo step of its own. Without a top-left corner it is centred
    // on the middle of the window of inner size `window` below the 120 pixels of chrome over the
    // canvas (the side panels are not subtracted). None without a page, for an empty `src`, or
    // a natural size or corner that is not a finite positive size or a finite point.
    std::optional<std::string> insertImage(ImageInsert image, ViewportSize window);

    // Clipboard (clipboard.cpp). Copies share nothing mutable: records are immutable.
    // Keeps the selected nodes as the clipboard (an empty selection empties it) and answers the
    // text for the system clipboard when anything was copied.
    std::optional<std::string> copySelected();
    // Copies of the selected nodes, +16 units, selected; one undo step. Nothing without a
    // selection.
    void duplicateSelected();
    // Copies of the clipboard, +16 units from the copied nodes, selected; one undo step.
    void pasteClipboard();
    // Copies of nodes from elsewhere, centred on `position` when given; one undo step. Pages
    // among them are left out; false when nothing is left.
    bool pasteExternalNodes(const std::vector<NodePtr>& nodes,
                            std::optional<Point> position = std::nullopt);
};

// The part of the state a history step restores. Shares every record with `state`.
HistorySnapshot makeHistorySnapshot(const DocumentState& state);
// What recordHistory does, for operations that record a step inside their own single action.
void pushHistory(DocumentState& state);
// What updateNode does, for operations that update nodes inside their own single action.
void updateNodeIn(DocumentState& state, std::string_view id, const NodePatch& changes);

// The ids with every repeat after the first left out; the rest keep their order.
std::vector<std::string> withoutRepeatedIds(std::vector<std::string> ids);

// The selection without every frame or group that has another selected id among its
// descendants; the rest keep their order.
std::vector<std::string> normalizeSelection(const OrderedMap<NodePtr>& nodes,
                                            std::vector<std::string> ids);

// Copies for duplicate and paste: new ids from each node's type, " copy" after the name, moved
// 16 units right and down (lines with both ends); everything else, the parent included, kept.
std::vector<NodePtr> duplicateNodes(const std::vector<NodePtr>& nodes);

// Nodes on the system clipboard: "quorvia:" and compact JSON {"version":1,"nodes":[…]}.
inline constexpr std::string_view ClipboardPrefix = "quorvia:";
std::string clipboardText(const std::vector<NodePtr>& nodes);
// The nodes of such a text; empty for any other text or a list without nodes.
std::vector<NodePtr> parseClipboardText(std::string_view text);

} // namespace quorvia
