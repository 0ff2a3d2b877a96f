// SPDX-License-Identifier: MIT
#pragma once

#include "host/canvas/canvas_scene.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvia::host {

// What the resize hook keeps in step with the window when a GPU renderer exists: the drawing
// surface's configured size in physical pixels, whether that changed since the renderer last
// looked, and the renderer's keyed cache, whose entries are only valid for one surface size.
struct GpuContext {
    std::uint32_t surfaceWidth = 1;
    std::uint32_t surfaceHeight = 1;
    bool surfaceChanged = false;
    std::unordered_map<std::string, std::vector<std::byte>> cache;
};

class SceneIndex;

// The native canvas service's state, created once at start-up and shared (std::shared_ptr) by
// the command handlers and the window's resize handler, which may run on different threads.
// Each field has its own lock; whoever needs more than one takes them in the order
// GPU → scene → dirty and never the other way round.
class CanvasState {
public:
    // Start-up values: no GPU context, the initial mirror, dirty.
    CanvasState();
    // A state with the given values, for a host that already owns a surface (and for tests).
    CanvasState(std::optional<GpuContext> gpu, CanvasSyncPayload scene, bool dirty);
    ~CanvasState();

    CanvasState(const CanvasState&) = delete;
    CanvasState& operator=(const CanvasState&) = delete;

    // The window's inner size changed to width × height physical pixels. With a GPU context the
    // surface, the mirror's window size and the dirty flag follow; without one nothing changes.
    void resizeHook(std::uint32_t width, std::uint32_t height);

    // Replaces the mirror as a whole, then marks it dirty. The lock is held only for the swap:
    // the spatial index is built before and the old mirror freed after.
    void sync(CanvasSyncPayload scene);

    // The id of the node under window point (x, y) in the mirror as last synced, or nothing.
    std::optional<std::string> hitTest(double x, double y) const;

    // Copies taken under the field's own lock.
    std::optional<GpuContext> gpuContext() const;
    CanvasSyncPayload scene() const;
    bool isDirty() const;

private:
    mutable std::mutex gpuLock_;
    std::optional<GpuContext> gpu_;

    mutable std::mutex sceneLock_;
    CanvasSyncPayload scene_;
    // Built from scene_.nodes at each sync and replaced together with them; the window size,
    // the only part of the mirror that changes in between, plays no part in picking.
    std::shared_ptr<const SceneIndex> index_;

    mutable std::mutex dirtyLock_;
    bool dirty_ = true;
};

} // namespace quorvia::host
