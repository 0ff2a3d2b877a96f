// SPDX-License-Identifier: MIT
#include "editor/tools/canvas_gestures.h"

#include "editor/geometry/handles.h"
#include "editor/geometry/picking.h"
#include "editor/geometry/point_math.h"
#include "editor/geometry/shape_geometry.h"
#include "editor/geometry/vector_path.h"
#include "editor/model/bounds.h"
#include "editor/model/model.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

namespace quorvia {
namespace {

// Linear search; press uses it to tell whether the node under the pointer is already part of the
// selection, so that a press on one member of a multiple selection keeps the whole group.
bool contains(const std::vector<std::string>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// True when either end of the line is attached to one of `ids`. Lines without anchors never match.
bool anchoredTo(const Node& line, const std::unordered_set<std::string>& ids) {
    return (line.startAnchor && ids.contains(*line.startAnchor)) ||
           (line.endAnchor && ids.contains(*line.endAnchor));
}

// The end of a line (as drawn) within `radius` of p; the start wins when both are.
std::optional<LineEndpoint> grabbedLineEnd(const Node& drawnLine, Point p, double radius) {
    // Both distances are in world units. Callers pass a pixel constant divided by zoom(), so the
    // reach stays the same on screen: at zoom 2 the world radius is half the pixel constant.
    const LineEnds ends = storedLineEnds(drawnLine);
    if (distance(p, ends.start) <= radius)
        return LineEndpoint::Start;
    if (distance(p, ends.end) <= radius)
        return LineEndpoint::End;
    return std::nullopt;
}

// Only the four box fields are set on the patch. Callers add `pathPoints` themselves when a
// vector's points change with the box.
NodePatch boxPatch(const Bounds& box) {
    NodePatch patch;
    patch.x.set(box.x);
    patch.y.set(box.y);
    patch.width.set(box.width);
    patch.height.set(box.height);
    return patch;
}

} // namespace

// Only references to the three stores are kept, so they must outlive this object.
CanvasGestures::CanvasGestures(DocumentStore& document, FileStore& file, PageSceneCache& page)
    : document_(document), file_(file), page_(page) {}

void CanvasGestures::setSettings(const CanvasSettings& settings) {
    // The old tool is compared before `settings_` is overwritten; otherwise a tool change could
    // not be detected.
    const bool toolChanged = settings.activeTool != settings_.activeTool;
    settings_ = settings;
    if (toolChanged)
        pen_.reset();
    // notify() runs on every call, because the tool decides the cursor even when the pen path is
    // left alone.
    notify();
}

Point CanvasGestures::toWorld(Point screen) const {
    // The camera is read at each call, so the same screen point maps to a new world point once a
    // pan has moved the camera.
    return screenToWorld(screen, document_.state().document.camera);
}

double CanvasGestures::zoom() const {
    const double z = document_.state().document.camera.zoom;
    // A zero, negative, NaN or infinite zoom counts as 1. This keeps every `pixels / zoom()` grab
    // radius finite and positive.
    return z > 0 && std::isfinite(z) ? z : 1;
}

double CanvasGestures::snap(double value) const {
    // Whether snapping happens at all depends on `snapEnabled`, which snapToPixel receives.
    return snapToPixel(value, settings_.snapEnabled);
}

Point CanvasGestures::snapPoint(Point p) const {
    return {snap(p.x), snap(p.y)};
}

void CanvasGestures::begin(ModeState state, bool pending, const PointerEvent& event, Point world) {
    // The press point is stored in screen units for the dead-zone test and in world units for drag
    // offsets. `pending` true means move() ignores the gesture until the pointer leaves the dead
    // zone.
    gesture_ = Gesture{std::move(state), pending, event.screen, world};
}

GestureMode CanvasGestures::mode() const {
    // The table is indexed by the variant's alternative index, so its order must match ModeState
    // exactly: monostate gives None, PanState gives Pan, and so on through ResizeState giving
    // Resize. A new alternative needs a new entry here, or the lookup reads past the end of the
    // table.
    static constexpr GestureMode byIndex[] = {
        GestureMode::None,         GestureMode::Pan,    GestureMode::Move,
        GestureMode::Marquee,      GestureMode::Create, GestureMode::PenHandle,
        GestureMode::LineEndpoint, GestureMode::Rotate, GestureMode::Resize,
    };
    return byIndex[gesture_.state.index()];
}

CanvasCursor CanvasGestures::cursor() const {
    // Space or an active pan shows the closed hand whatever the tool is.
    if (spaceHeld_ || mode() == GestureMode::Pan)
        return CanvasCursor::ClosedHand;
    return toolCursor(settings_.activeTool);
}

CanvasGestures::HeldNotifications CanvasGestures::holdNotifications() {
    // The two batches live for as long as the returned object. Each public call keeps it in a
    // local, so the stores' notifications wait until that call returns.
    return {document_.batch(), file_.batch()};
}

void CanvasGestures::notify() {
    // Only the counter moves. Views compare revision() after their calls rather than being called
    // back.
    ++revision_;
}

void CanvasGestures::setSpaceHeld(bool held) {
    // An unchanged value returns early, so key auto-repeat does not raise the revision.
    if (spaceHeld_ == held)
        return;
    spaceHeld_ = held;
    notify();
}

void CanvasGestures::windowDeactivated() {
    // Going through setSpaceHeld raises the revision only if Space was held, so the cursor is
    // refreshed only when it changes.
    setSpaceHeld(false);
}

// ---- Press -----------------------------------------------------------------------------------

void CanvasGestures::press(const PointerEvent& event) {
    const auto held = holdNotifications();
    // The last position and Shift state are kept so that leave() can end a gesture as if released
    // there.
    lastScreen_ = event.screen;
    lastShift_ = event.shift;
    // A second button pressed during a drag belongs to that drag.
    if (mode() != GestureMode::None)
        return;
    // A press anywhere on the canvas first keeps the open text. This happens after the gesture
    // check, so a second button during a drag leaves the editor open.
    if (textEdit_)
        commitTextEdit(textEdit_->value);

    const Point w = toWorld(event.screen);
    const CanvasTool tool = settings_.activeTool;

    // The Hand tool, a held Space and the middle button all pan, ahead of every tool-specific
    // path. The pan starts pending, so the camera stays put within the dead zone.
    if (tool == CanvasTool::Hand || spaceHeld_ || event.button == PointerButton::Middle) {
        begin(PanState{beginPanDrag(event.screen)}, true, event, w);
        notify();
        return;
    }
    if (tool == CanvasTool::Text) {
        // Only an unlocked text node is opened. A press on empty space, on another type or on a
        // locked text creates a new text at the point.
        const NodePtr hit = pickNodeAt(page_.current()->pickList, w);
        if (hit && hit->type == NodeType::Text && !hit->locked)
            startTextEdit(hit->id);
        else
            createTextAt(w);
        return;
    }
    // A frame preset is placed by a single click. History is recorded before the creation, so one
    // undo removes it; the Custom preset goes on to the drag paths below.
    if (tool == CanvasTool::Frame && settings_.framePreset != FramePresetId::Custom) {
        document_.recordHistory();
        file_.markDirty();
        if (const auto id = document_.createFramePreset(w, framePreset(settings_.framePreset)))
            document_.selectNode(*id);
        return;
    }
    if (tool == CanvasTool::Pen) {
        pressPen(w);
        return;
    }
    if (const auto kind = shapeKindOf(tool)) {
        pressShape(*kind, event, w);
        return;
    }
    // Tools that are not select tools stop here. For select tools, the handles of a single
    // selection are tried before picking, so a handle lying over another node still wins.
    if (!isSelectTool(tool) || pressSelectionHandles(event, w))
        return;

    const auto page = page_.current();
    const NodePtr hit = pickNodeAt(page->pickList, w);
    // A double-click opens a text for editing only with the Move tool.
    if (hit && hit->type == NodeType::Text && event.clickCount >= 2 && tool == CanvasTool::Move) {
        startTextEdit(hit->id);
        return;
    }
    if (hit && hit->type == NodeType::Line) {
        // Grabbing a line's end starts the endpoint drag at once (not pending), with the undo step
        // recorded at the press. This is tested before selection handling, so grabbing an end
        // never starts a move.
        if (const auto end = grabbedLineEnd(*hit, w, kLineEndGrabPixels / zoom())) {
            document_.selectNode(hit->id);
            document_.recordHistory();
            file_.markDirty();
            begin(LineEndpointState{*end, hit->id, page}, false, event, w);
            return;
        }
    }
    if (hit) {
        if (event.shift)
            document_.selectNode(hit->id, true);
        else if (!contains(document_.state().selectedIds, hit->id))
            document_.selectNode(hit->id);
        // A press that only selects still counts as a change of the document.
        file_.markDirty();
        const DocumentState& state = document_.state();
        MoveState move;
        // The bounds are taken after the selection has been updated, so they cover what the move
        // will carry.
        move.startBounds = getSelectionBounds(state.document.nodes, state.selectedIds);
        begin(std::move(move), true, event, w);
        return;
    }
    // A press on empty space clears the selection unless Shift is held, then starts a pending
    // marquee.
    if (!event.shift)
        document_.clearSelection();
    begin(MarqueeState{}, true, event, w);
}

bool CanvasGestures::pressSelectionHandles(const PointerEvent& event, Point world) {
    // Returns true only when a handle gesture has begun. False lets press go on to picking.
    const DocumentState& state = document_.state();
    if (state.selectedIds.size() != 1)
        return false;
    const NodePtr node = state.document.nodes.get(state.selectedIds.front());
    // A locked node shows its handles but cannot be turned or sized through them.
    if (!node || node->locked)
        return false;

    if (node->type == NodeType::Line) {
        // The ends as drawn, where the chrome shows their handles.
        auto page = page_.current();
        // The line's ends are taken as the page draws them, and the page is kept in the state so
        // the dragged end attaches only to shapes present at the press.
        const NodePtr drawn = page->forSelection(node->id);
        const auto end = grabbedLineEnd(*drawn, world, kLineEndGrabPixels / zoom());
        if (!end)
            return false;
        document_.recordHistory();
        file_.markDirty();
        begin(LineEndpointState{*end, node->id, std::move(page)}, false, event, world);
        return true;
    }

    const auto handles = transformHandlePoints(*node);
    // A node with no transform handles cannot be rotated or resized from here.
    if (!handles)
        return false;
    // The rotation handle is tested before the resize handles, so it wins where the two overlap.
    if (distance(world, handles->rotation) <= kRotationGrabPixels / zoom()) {
        const Point centre = nodeCentre(*node);
        // The start rotation and the start pointer angle are stored, so each move derives the
        // rotation from the pointer's angle change relative to them, without accumulating error.
        const RotateState rotate{node->id, centre, node->rotation, pointerAngle(centre, world)};
        document_.recordHistory();
        file_.markDirty();
        begin(rotate, false, event, world);
        return true;
    }
    // The first resize handle in `kResizeHandles` order that lies within reach is taken.
    for (std::size_t i = 0; i < kResizeHandles.size(); ++i) {
        if (distance(world, handles->resize[i]) > kResizeGrabPixels / zoom())
            continue;
        NodePtr current = node;
        if (node->type == NodeType::Vector) {
            // Scaling works from the path's own box, so the box is fitted to the path first.
            const Node fitted = normalizeVectorBounds(*node);
            // Differences of 0.01 or less count as equal, so rounding noise does not cause an
            // extra node update.
            const auto off = [](double a, double b) { return std::fabs(a - b) > 0.01; };
            if (off(fitted.x, node->x) || off(fitted.y, node->y) ||
                off(fitted.width.value_or(0), node->width.value_or(0)) ||
                off(fitted.height.value_or(0), node->height.value_or(0))) {
                NodePatch patch = boxPatch(*getNodeBounds(fitted));
                if (fitted.pathPoints)
                    patch.pathPoints.set(*fitted.pathPoints);
                document_.updateNode(node->id, patch);
                // The node is read again so that the resize starts from the fitted box.
                current = document_.state().document.nodes.get(node->id);
            }
        }
        const auto box = current ? getNodeBounds(*current) : std::nullopt;
        // Without a box no gesture starts, and the press falls back to picking.
        if (!box)
            return false;
        // The start box and a copy of the points are kept, so every move scales from the originals
        // rather than compounding earlier steps.
        ResizeState resize{kResizeHandles[i], node->id, *box,
                           copyPoints(current->pathPoints.value_or(std::vector<VectorPoint>{}))};
        document_.recordHistory();
        file_.markDirty();
        begin(std::move(resize), false, event, world);
        return true;
    }
    return false;
}

void CanvasGestures::pressShape(ShapeKind kind, const PointerEvent& event, Point world) {
    // The undo step is recorded at the press, before the draft and the release create anything.
    document_.recordHistory();
    file_.markDirty();
    const Point at = snapPoint(world);
    // The draft starts with zero size at the snapped press point. Only lines get end coordinates
    // and keep the page used for anchoring.
    DraftShape draft{kind, at.x, at.y, 0, 0, std::nullopt, std::nullopt};
    CreateState create{kind, nullptr};
    if (kind == ShapeKind::Line) {
        draft.x2 = at.x;
        draft.y2 = at.y;
        create.page = page_.current();
    }
    begin(std::move(create), false, event, world);
    document_.setDraft(draft);
}

void CanvasGestures::pressPen(Point world) {
    const Point q = snapPoint(world);
    // When closesPath finds the snapped point near enough to the path, the path is closed and
    // finished instead of gaining a point.
    if (pen_ && closesPath(pen_->points, q, kPenCloseGrabPixels / zoom())) {
        finishPenPath(true);
        return;
    }
    if (!pen_)
        pen_.emplace();
    // The new point has no handles. The PenHandleState below lets a drag give it handles, and
    // release strips them again after a click.
    pen_->points.push_back(VectorPoint{q.x, q.y, std::nullopt, std::nullopt});
    pen_->pointer = q;
    // The gesture is set directly because no event is passed; `lastScreen_` from press serves as
    // the press position for the dead-zone test.
    gesture_ = Gesture{PenHandleState{pen_->points.size() - 1}, false, lastScreen_, world};
    notify();
}

void CanvasGestures::finishPenPath(bool closed) {
    if (!pen_)
        return;
    // The points are moved out and the preview is cleared before the node is created. A path with
    // fewer than two points is dropped and adds no undo step.
    std::vector<VectorPoint> points = std::move(pen_->points);
    pen_.reset();
    if (points.size() >= 2) {
        document_.recordHistory();
        file_.markDirty();
        if (const auto id = document_.createVectorFromPath(points, closed))
            document_.selectNode(*id);
    }
    notify();
}

bool CanvasGestures::finishPenPathOpen() {
    const auto held = holdNotifications();
    // With any other tool the call does nothing and returns false, so the key can go elsewhere.
    if (settings_.activeTool != CanvasTool::Pen)
        return false;
    finishPenPath(false);
    return true;
}

bool CanvasGestures::discardPenPath() {
    const auto held = holdNotifications();
    if (settings_.activeTool != CanvasTool::Pen)
        return false;
    pen_.reset();
    notify();
    return true;
}

// ---- Move ------------------------------------------------------------------------------------

void CanvasGestures::move(const PointerEvent& event) {
    const auto held = holdNotifications();
    lastScreen_ = event.screen;
    lastShift_ = event.shift;
    const Point w = toWorld(event.screen);
    // With no gesture, only the pen preview's trailing point follows the pointer.
    if (std::holds_alternative<std::monostate>(gesture_.state)) {
        if (settings_.activeTool == CanvasTool::Pen && pen_) {
            pen_->pointer = snapPoint(w);
            notify();
        }
        return;
    }
    if (gesture_.pending) {
        // The dead zone is measured in screen pixels from the press. The first move outside it
        // clears `pending`, and a marquee then appears as a zero-size box at the press point.
        if (distance(event.screen, gesture_.pressScreen) < kDragDeadZonePixels)
            return;
        gesture_.pending = false;
        if (std::holds_alternative<MarqueeState>(gesture_.state))
            document_.setMarquee(Bounds{gesture_.pressWorld.x, gesture_.pressWorld.y, 0, 0});
    }

    const Document& document = document_.state().document;
    if (auto* pan = std::get_if<PanState>(&gesture_.state)) {
        const Point delta = panDragMove(pan->drag, event.screen);
        // A zero delta is skipped, so no camera update is made. The third field is passed as
        // nullopt.
        if (delta.x != 0 || delta.y != 0) {
            const Camera next = panCamera(document.camera, delta);
            document_.setCamera({next.x, next.y, std::nullopt});
        }
    } else if (auto* moving = std::get_if<MoveState>(&gesture_.state)) {
        moveSelection(*moving, w);
    } else if (std::holds_alternative<MarqueeState>(gesture_.state)) {
        const Point from = gesture_.pressWorld;
        // Width and height are negative when dragging up or left; release compares their absolute
        // values.
        document_.setMarquee(Bounds{from.x, from.y, w.x - from.x, w.y - from.y});
    } else if (const auto* create = std::get_if<CreateState>(&gesture_.state)) {
        updateDraft(*create, w, event.shift);
    } else if (const auto* handle = std::get_if<PenHandleState>(&gesture_.state)) {
        // The index check guards against the pen path having been reset or shortened during the
        // drag.
        if (pen_ && handle->index < pen_->points.size()) {
            const Point h = snapPoint(w);
            pen_->points[handle->index] = setHandles(pen_->points[handle->index], h);
            pen_->pointer = h;
            notify();
        }
    } else if (const auto* end = std::get_if<LineEndpointState>(&gesture_.state)) {
        // A line deleted during the drag is simply skipped. Anchoring uses the page captured at
        // the press.
        if (const NodePtr line = document.nodes.get(end->lineId)) {
            const AnchoredLine dragged = dragLineEnd(*line, end->end, snapPoint(w), document.nodes,
                                                     end->page->anchorCandidates);
            document_.updateNode(end->lineId, linePatch(dragged));
        }
    } else if (const auto* rotate = std::get_if<RotateState>(&gesture_.state)) {
        NodePatch patch;
        patch.rotation.set(rotationFor(rotate->startRotation, rotate->startAngle,
                                       pointerAngle(rotate->centre, w), event.shift));
        document_.updateNode(rotate->nodeId, patch);
    } else if (const auto* resize = std::get_if<ResizeState>(&gesture_.state)) {
        // The resize is computed from the start bounds and start points on every move, with Shift
        // passed through to resizeBox.
        const NodePtr node = document.nodes.get(resize->nodeId);
        if (!node)
            return;
        const auto resized = resizeBox(*node, resize->handle, resize->startBounds, w, event.shift,
                                       resize->startPoints);
        if (!resized)
            return;
        NodePatch patch = boxPatch(resized->box);
        if (resized->points)
            patch.pathPoints.set(*resized->points);
        document_.updateNode(resize->nodeId, patch);
    }
}

void CanvasGestures::moveSelection(MoveState& state, Point world) {
    // dx and dy are the total offset from the press. `applied` holds what has already been moved,
    // so only the difference is sent: with `applied` at (10, 0) and a new total of (12, 3), the
    // selection moves by (2, 3).
    double dx = world.x - gesture_.pressWorld.x;
    double dy = world.y - gesture_.pressWorld.y;
    // Guides are cleared each time, so they vanish once snapping is off or nothing aligns.
    guides_.clear();
    if (settings_.snapEnabled && state.startBounds) {
        // Candidates are gathered once, at the first move, and reused for the rest of the drag.
        if (!state.candidates)
            state.candidates = alignmentCandidates();
        AlignSnap snapped =
            alignSnap(*state.startBounds, dx, dy, *state.candidates, snapThreshold(zoom()));
        dx = snapped.dx;
        dy = snapped.dy;
        guides_ = std::move(snapped.guides);
    }
    const double stepX = dx - state.applied.x;
    const double stepY = dy - state.applied.y;
    if (stepX != 0 || stepY != 0) {
        // The undo step is recorded at the first non-zero step only, so a click that selects
        // without moving adds none.
        if (!state.historyRecorded) {
            document_.recordHistory();
            state.historyRecorded = true;
        }
        document_.moveSelected(stepX, stepY);
        state.applied = {dx, dy};
    }
    notify();
}

SnapCandidates CanvasGestures::alignmentCandidates() {
    const DocumentState& current = document_.state();
    const auto page = page_.current();
    // Every node moving with the selection is excluded from the candidates, along with the lines
    // anchored to any of them.
    const auto moving = nodesMovingWithSelection(current.document.nodes, current.selectedIds);
    // An entry moves with the node it is drawn for (an instance's contents with the instance). A
    // line attached to a moving shape is drawn moving with it; as a candidate it would hold the
    // shape at its own connector's end.
    return snapCandidates(page->paintOrder, [&](std::size_t i, const Node& node) {
        return moving.contains(page->drawnFor(i).id) ||
               (node.type == NodeType::Line && anchoredTo(node, moving));
    });
}

void CanvasGestures::updateDraft(const CreateState& state, Point world, bool shift) {
    const Document& document = document_.state().document;
    if (state.kind == ShapeKind::Line) {
        // Both ends are snapped, then anchorNewLine may move them onto shapes of the page from the
        // press. The draft stores the anchored ends.
        const AnchoredLine line = anchorNewLine(snapPoint(gesture_.pressWorld), snapPoint(world),
                                                document.nodes, state.page->anchorCandidates);
        document_.setDraft(DraftShape{ShapeKind::Line, line.ends.start.x, line.ends.start.y, 0, 0,
                                      line.ends.end.x, line.ends.end.y});
        return;
    }
    // The size is the drag offset, which may be negative. Shift turns it into a square through
    // squareDelta before snapping.
    Point delta = world - gesture_.pressWorld;
    if (shift)
        delta = squareDelta(delta);
    document_.setDraft(DraftShape{state.kind, snap(gesture_.pressWorld.x),
                                  snap(gesture_.pressWorld.y), snap(delta.x), snap(delta.y),
                                  std::nullopt, std::nullopt});
}

// ---- Release ---------------------------------------------------------------------------------

void CanvasGestures::createDrawnShape(const CreateState& state, Point world, bool shift) {
    // This repeats updateDraft's arithmetic, so the created shape matches the last draft shown.
    std::optional<std::string> id;
    if (state.kind == ShapeKind::Line) {
        const AnchoredLine line =
            anchorNewLine(snapPoint(gesture_.pressWorld), snapPoint(world),
                          document_.state().document.nodes, state.page->anchorCandidates);
        DocumentStore::ShapeRect rect;
        rect.x = line.ends.start.x;
        rect.y = line.ends.start.y;
        rect.x2 = line.ends.end.x;
        rect.y2 = line.ends.end.y;
        rect.startAnchor = line.startAnchor;
        rect.endAnchor = line.endAnchor;
        id = document_.createShape(ShapeKind::Line, rect);
    } else {
        Point delta = world - gesture_.pressWorld;
        if (shift)
            delta = squareDelta(delta);
        DocumentStore::ShapeRect rect;
        rect.x = snap(gesture_.pressWorld.x);
        rect.y = snap(gesture_.pressWorld.y);
        rect.width = snap(delta.x);
        rect.height = snap(delta.y);
        id = document_.createShape(state.kind, rect);
    }
    if (id)
        document_.selectNode(*id);
}

void CanvasGestures::release(const PointerEvent& event) {
    const auto held = holdNotifications();
    lastScreen_ = event.screen;
    lastShift_ = event.shift;
    if (std::holds_alternative<std::monostate>(gesture_.state))
        return;
    const Point w = toWorld(event.screen);
    // A release counts as a drag when the pointer is at least the dead zone away from the press,
    // measured in screen pixels.
    const bool moved = distance(event.screen, gesture_.pressScreen) >= kDragDeadZonePixels;

    if (const auto* handle = std::get_if<PenHandleState>(&gesture_.state)) {
        // A click makes a corner point, a drag a smooth one.
        if (!moved && pen_ && handle->index < pen_->points.size())
            pen_->points[handle->index] = stripHandles(pen_->points[handle->index]);
    } else if (const auto* create = std::get_if<CreateState>(&gesture_.state)) {
        // The shape is created even after a click without a drag, with the size the offset gives.
        // The draft is cleared afterwards.
        createDrawnShape(*create, w, event.shift);
        document_.setDraft(std::nullopt);
        file_.markDirty();
    } else if (std::holds_alternative<MarqueeState>(gesture_.state)) {
        const auto marquee = document_.state().marquee;
        // The marquee selects only after a real drag that makes either side exceed
        // `kMinMarqueeSide`. A plain click on empty space keeps the selection as press left it.
        if (moved && marquee &&
            (std::fabs(marquee->width) > kMinMarqueeSide ||
             std::fabs(marquee->height) > kMinMarqueeSide))
            document_.selectNodesInRect(*marquee, event.shift);
        document_.setMarquee(std::nullopt);
    } else if (std::holds_alternative<MoveState>(gesture_.state) ||
               std::holds_alternative<ResizeState>(gesture_.state)) {
        // A move or resize marks the file dirty again only when the pointer actually travelled.
        if (moved)
            file_.markDirty();
    }
    // Every gesture ends here: the state returns to None, guides clear and the revision rises.
    gesture_ = Gesture{};
    guides_.clear();
    notify();
}

void CanvasGestures::leave() {
    const auto held = holdNotifications();
    // The synthesized release uses the primary button, the last Shift state and a click count of
    // 1.
    if (mode() != GestureMode::None)
        release(PointerEvent{lastScreen_, PointerButton::Primary, lastShift_, 1});
}

} // namespace quorvia
