// SPDX-License-Identifier: MIT
#include "host/canvas/canvas_state.h"

#include "host/canvas/scene_index.h"

#include <utility>

namespace quorvia::host {

CanvasState::CanvasState() : index_(std::make_shared<const SceneIndex>(scene_.nodes)) {}

CanvasState::CanvasState(std::optional<GpuContext> gpu, CanvasSyncPayload scene, bool dirty)
    : gpu_(std::move(gpu)), scene_(std::move(scene)),
      index_(std::make_shared<const SceneIndex>(scene_.nodes)), dirty_(dirty) {}

CanvasState::~CanvasState() = default;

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

void CanvasState::sync(CanvasSyncPayload scene) {
    // The index refers to nodes by position, which moving the vector keeps.
    std::shared_ptr<const SceneIndex> index = std::make_shared<const SceneIndex>(scene.nodes);
    {
        const std::lock_guard sceneGuard(sceneLock_);
        std::swap(scene_, scene);
        std::swap(index_, index);
    }
    {
        const std::lock_guard dirtyGuard(dirtyLock_);
        dirty_ = true;
    }
    // `scene` and `index` now hold the old mirror, freed here outside every lock.
}

std::optional<std::string> CanvasState::hitTest(double x, double y) const {
    const std::lock_guard guard(sceneLock_);
    return quorvia::host::hitTest(scene_, *index_, x, y);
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
