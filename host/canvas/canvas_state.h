// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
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

// The host's mirror of the canvas scene. For now it holds only the window size in physical
// pixels, which the resize hook writes; the rest of the mirror arrives with the canvas service.
struct CanvasSyncPayload {
    std::uint32_t windowWidth = 1;
    std::uint32_t windowHeight = 1;
};

// The native canvas service's state, created once at start-up and shared (std::shared_ptr) by
// the command handlers and the window's resize handler, which may run on different threads.
// Each field has its own lock; whoever needs more than one takes them in the order
// GPU → scene → dirty and never the other way round.
class CanvasState {
public:
    // Start-up values: no GPU context, the initial mirror, dirty.
    CanvasState() = default;
    // A state with the given values, for a host that already owns a surface (and for tests).
    CanvasState(std::optional<GpuContext> gpu, CanvasSyncPayload scene, bool dirty);

    CanvasState(const CanvasState&) = delete;
    CanvasState& operator=(const CanvasState&) = delete;

    // The window's inner size changed to width × height physical pixels. With a GPU context the
    // surface, the mirror's window size and the dirty flag follow; without one nothing changes.
    void resizeHook(std::uint32_t width, std::uint32_t height);

    // Copies taken under the field's own lock.
    std::optional<GpuContext> gpuContext() const;
    CanvasSyncPayload scene() const;
    bool isDirty() const;

private:
    mutable std::mutex gpuLock_;
    std::optional<GpuContext> gpu_;

    mutable std::mutex sceneLock_;
    CanvasSyncPayload scene_;

    mutable std::mutex dirtyLock_;
    bool dirty_ = true;
};

} // namespace quorvia::host
