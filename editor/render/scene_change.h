// SPDX-License-Identifier: MIT
#pragma once

#include "editor/render/render_scene.h"

#include <vector>

namespace quorvia {

// Where two draw lists of a page can draw differently: the reach, before and after, of every
// node that changed, came, went or moved in the order. `everything` stands in for a list of
// areas too long to be worth testing one by one.
struct SceneChange {
    bool everything = false;
    std::vector<NodeReach> areas;

    bool none() const { return !everything && areas.empty(); }
};

SceneChange sceneChange(const DrawList& before, const DrawList& after);

} // namespace quorvia
