// SPDX-License-Identifier: MIT
#pragma once

#include "editor/geometry/page_scene.h"
#include "editor/render/paint_nodes.h"
#include "editor/render/render_scene.h"

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

class QPainter;
class QTransform;

namespace quorvia {

// Pictures of the model runs of one draw list, each at the scale and sub-pixel phase a frame
// asked for, kept while the list lives and within a memory budget. Tiles are drawn on several
// threads at once, so every call may come from any of them.
class RunPictures {
public:
    struct Key {
        std::uint32_t model = 0;
        double scaleX = 1;
        double scaleY = 1;
        int phaseX = 0;
        int phaseY = 0;
        auto operator<=>(const Key&) const = default;
    };

    std::shared_ptr<const QImage> find(const Key& key) const;
    void insert(const Key& key, std::shared_ptr<const QImage> picture);

private:
    mutable std::mutex mutex_;
    std::map<Key, std::shared_ptr<const QImage>> pictures_;
    std::size_t bytes_ = 0;
};

// Gives the list its runs: each run's reach and the run of each entry. Runs that do not lie
// within the list, or whose model is not an earlier run of the same length, are left out.
void setRepeatedRuns(DrawList& list, std::vector<InstanceRun> runs);

// One flag per run of the list: whether a frame whose world transform (world units to device
// pixels) is `toDevice` draws it as one picture of its model. That takes a transform that only
// scales and moves, and a run small on screen. Empty when no run is.
std::vector<std::uint8_t> runsShownAsPictures(const DrawList& list, const QTransform& toDevice);

// Draws run `run` of the list as one picture of its model, moved, under the painter's world
// transform; false, drawing nothing, when the run cannot be drawn so (see above, or no memory
// for the picture).
bool paintRunPicture(QPainter& painter, const DrawList& list, std::uint32_t run,
                     const NodePaintContext& context);

// The run's nodes one by one, for when its picture cannot be made.
void paintRunNodes(QPainter& painter, const DrawList& list, std::uint32_t run,
                   NodePaintContext& context);

} // namespace quorvia
