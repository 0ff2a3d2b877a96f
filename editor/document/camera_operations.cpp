// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/geometry/camera.h"

namespace quorvia {

// Fields the patch leaves unset keep their current value, so a patch carrying only a zoom leaves
// the camera's position where it was.
void DocumentStore::setCamera(CameraPatch patch) {
    apply([&](DocumentState& state) {
        Camera& camera = state.document.camera;
        if (patch.x)
            camera.x = *patch.x;
        if (patch.y)
            camera.y = *patch.y;
        if (patch.zoom)
            camera.zoom = *patch.zoom;
    });
}

void DocumentStore::zoomToBounds(const Bounds& box, double viewportWidth, double viewportHeight,
                                 double margin) {
    const Camera next = quorvia::zoomToBounds(state().document.camera, box,
                                              {viewportWidth, viewportHeight}, margin);
    // A camera that would come out unchanged skips setCamera, so fitting a view already fitted to
    // the box never reaches apply.
    if (next == state().document.camera)
        return;
    setCamera({next.x, next.y, next.zoom});
}

} // namespace quorvia
