// SPDX-License-Identifier: MIT
#pragma once

#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/document/page_scene_cache.h"
#include "editor/geometry/camera.h"
#include "editor/geometry/draft.h"
#include "editor/geometry/lines.h"
#include "editor/geometry/snapping.h"
#include "editor/geometry/transform_math.h"
#include "editor/tools/canvas_settings.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvia {

// The button of a press or release. Only the middle one acts differently: it always pans.
enum class PointerButton : std::uint8_t { Primary, Middle, Secondary, Other };

// One pointer event as the canvas receives it: `screen` in viewport logical pixels from the
// viewport's top-left corner. `clickCount` is 2 for the second press of a double-click.
struct PointerEvent {
    Point screen;
    PointerButton button = PointerButton::Primary;
    bool shift = false;
    int clickCount = 1;
};

// The text open in the on-canvas editor: its node, the editor's current text, and the node's
// position (world units) and font size when editing began, which place and size the editor.
struct TextEditRecord {
    std::string id;
    std::string value;
    double x = 0;
    double y = 0;
    double fontSize = 32;

    bool operator==(const TextEditRecord&) const = default;
};

// What the gesture in progress does.
enum class GestureMode : std::uint8_t {
    None,
    Pan,
    Move,
    Marquee,
    Create,
    PenHandle,
    LineEndpoint,
    Rotate,
    Resize,
};

// The pointer and keyboard behaviour of the canvas tools, apart from any widget: the gesture in
// progress from press to release, the pen path, the alignment guides of a move and the text
// being edited. It changes the document only through the store's operations, records one undo
// step per user action and marks the file dirty as each action requires. It finds what a press
// reaches, what a line end can attach to and what a move can align with in the page's scene,
// which it shares with whoever draws the page. What it keeps besides the stores counts its
// changes in `revision`.
class CanvasGestures {
public:
    CanvasGestures(DocumentStore& document, FileStore& file, PageSceneCache& page);

    // A change of tool discards an unfinished pen path.
    void setSettings(const CanvasSettings& settings);
    const CanvasSettings& settings() const { return settings_; }

    void press(const PointerEvent& event);
    void move(const PointerEvent& event);
    void release(const PointerEvent& event);
    // The pointer left the canvas: a gesture in progress ends as if released where the pointer
    // was last seen.
    void leave();

    // Space held turns any press into a pan and shows the closed hand at once.
    void setSpaceHeld(bool held);
    bool spaceHeld() const { return spaceHeld_; }
    // The window lost the focus: Space no longer counts as held.
    void windowDeactivated();

    // Enter and Escape with the pen tool: finish the pen path open, or drop it. Each answers
    // whether it applied (the pen tool is active), so the key is taken.
    bool finishPenPathOpen();
    bool discardPenPath();

    // On-canvas text editing. createTextAt makes an empty text at the (pixel-snapped) world
    // point, one undo step, and opens it; startTextEdit opens an existing text node.
    void createTextAt(Point world);
    void startTextEdit(std::string_view id);
    // Every change in the editor goes into the node at once, without an undo step.
    void textChanged(std::string value);
    // Enter, a press on the canvas or the editor losing the focus: keeps the trimmed text (one
    // undo step) and names the layer after it, or deletes a text left empty.
    void commitTextEdit(std::string_view value);
    // Escape: keeps what was typed as it is, without an undo step; an empty text is deleted.
    void cancelTextEdit();
    const std::optional<TextEditRecord>& textEdit() const { return textEdit_; }

    GestureMode mode() const;
    bool pending() const { return gesture_.pending; }
    CanvasCursor cursor() const;
    // The unfinished pen path in world units, as the renderer draws it.
    const std::optional<PenPreview>& penPath() const { return pen_; }
    std::span<const SnapGuide> snapGuides() const { return guides_; }
    // Goes up whenever the pen path, the guides, the cursor or the text being edited may have
    // changed: a view compares it after each call it makes, to know when to show them again.
    std::uint64_t revision() const { return revision_; }

private:
    struct PanState {
        PanDrag drag;
    };
    struct MoveState {
        std::optional<Bounds> startBounds;
        Point applied;
        bool historyRecorded = false;
        // What the selection can align with, gathered at its first real movement: nothing else
        // moves while it is dragged.
        std::optional<SnapCandidates> candidates;
    };
    struct MarqueeState {};
    struct CreateState {
        ShapeKind kind = ShapeKind::Rectangle;
        // Lines only: the page at the press, whose shapes the ends can attach to.
        std::shared_ptr<const PageScene> page;
    };
    struct PenHandleState {
        std::size_t index = 0;
    };
    struct LineEndpointState {
        LineEndpoint end = LineEndpoint::Start;
        std::string lineId;
        // The page at the press, whose shapes the dragged end can attach to.
        std::shared_ptr<const PageScene> page;
    };
    struct RotateState {
        std::string nodeId;
        Point centre;
        double startRotation = 0;
        double startAngle = 0;
    };
    struct ResizeState {
        ResizeHandle handle = ResizeHandle::SE;
        std::string nodeId;
        Bounds startBounds;
        std::vector<VectorPoint> startPoints;
    };
    using ModeState = std::variant<std::monostate, PanState, MoveState, MarqueeState, CreateState,
                                   PenHandleState, LineEndpointState, RotateState, ResizeState>;
    struct Gesture {
        ModeState state;
        bool pending = false;
        Point pressScreen;
        Point pressWorld;
    };

    // Each public call is one user action: the stores notify once, at its end.
    struct HeldNotifications {
        DocumentStore::Batch document;
        FileStore::Batch file;
    };
    HeldNotifications holdNotifications();

    Point toWorld(Point screen) const;
    double zoom() const;
    double snap(double value) const;
    Point snapPoint(Point p) const;
    void begin(ModeState state, bool pending, const PointerEvent& event, Point world);

    bool pressSelectionHandles(const PointerEvent& event, Point world);
    void pressShape(ShapeKind kind, const PointerEvent& event, Point world);
    void pressPen(Point world);
    void finishPenPath(bool closed);
    void moveSelection(MoveState& state, Point world);
    SnapCandidates alignmentCandidates();
    void updateDraft(const CreateState& state, Point world, bool shift);
    void createDrawnShape(const CreateState& state, Point world, bool shift);
    void closeTextEdit();
    void notify();

    DocumentStore& document_;
    FileStore& file_;
    PageSceneCache& page_;
    CanvasSettings settings_;
    Gesture gesture_;
    Point lastScreen_;
    bool lastShift_ = false;
    bool spaceHeld_ = false;
    std::optional<PenPreview> pen_;
    std::vector<SnapGuide> guides_;
    std::optional<TextEditRecord> textEdit_;
    std::uint64_t revision_ = 0;
};

// A text's layer name: its first 24 characters, counted in UTF-16 code units as the layer list
// counts them; a character that would be cut in half is left out.
std::string textLayerName(std::string_view text);

} // namespace quorvia
