// SPDX-License-Identifier: MIT
#include "host/canvas/canvas_state.h"

#include <utility>

namespace quorvia::host {

CanvasState::CanvasState(std::optional<GpuContext> gpu, CanvasSyncPayload scene, bool dirty)
    : gpu_(std::move(gpu)), scene_(scene), dirty_(dirty) {}

void CanvasState::resizeHook(std::uint32_t width, std::uint32_t height) {
    const std::lock_guard gpuGuard(gpuLock_);
    if (!gpu_)
        return;

    // A surface cannot be configured to zero pixels (a minimised window reports that).
    const std::uint32_t w = width == 0 ? 1 : width;
    const std::uint32_t h = height == 0 ? 1 : height;
    gpu_->surfaceWidth = w;
    gpu_->surfaceHeight = h;
    gpu_->surfaceChanged = true;
    gpu_->cache.clear();

    // Two short holds rather than one, so a hit test waiting on the scene lock gets in between.
    {
        const std::lock_guard sceneGuard(sceneLock_);
        scene_.windowWidth = w;
    }
    {
        const std::lock_guard sceneGuard(sceneLock_);
        scene_.windowHeight = h;
    }
    const std::lock_guard dirtyGuard(dirtyLock_);
    dirty_ = true;
}

std::optional<GpuContext> CanvasState::gpuContext() const {
    const std::lock_guard guard(gpuLock_);
    return gpu_;
}

CanvasSyncPayload CanvasState::scene() const {
    const std::lock_guard guard(sceneLock_);
    return scene_;
}

bool CanvasState::isDirty() const {
    const std::lock_guard guard(dirtyLock_);
    return dirty_;
}

} // namespace quorvia::host
