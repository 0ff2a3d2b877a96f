// SPDX-License-Identifier: MIT
#pragma once

#include "editor/geometry/page_scene.h"
#include "editor/model/document.h"
#include "editor/model/node.h"

#include <memory>
#include <vector>

namespace quorvia {

// What the instances of a page drew in the last scene built with it, for the next build of the
// same document to take again: copies are made anew only where the instance, its component's
// record or the styles changed. A source edit then costs one record per instance, not the whole
// component per instance. Owned by whoever builds the scene of one store again and again.
class InstanceCopies {
public:
    InstanceCopies();
    ~InstanceCopies();
    InstanceCopies(const InstanceCopies&) = delete;
    InstanceCopies& operator=(const InstanceCopies&) = delete;

    struct Build;

private:
    friend class InstanceDrawing;
    std::unique_ptr<Build> last_;
};

// What a page's instances draw, for one walk of the page: each component's tree is walked once
// for all its instances. The copies are held together, so that a scene holds them all through
// one count rather than one in each record; with `reuse`, the last walk's copies are taken
// again where nothing they were made from changed, and this walk's are kept there by finish().
class InstanceDrawing {
public:
    InstanceDrawing(const Document& document, InstanceCopies* reuse);
    ~InstanceDrawing();
    InstanceDrawing(const InstanceDrawing&) = delete;
    InstanceDrawing& operator=(const InstanceDrawing&) = delete;

    // Appends what the instance draws to `out`: its component's visible nodes, moved to it, with
    // its overrides and the styles applied, and each line's ends following the nodes they are
    // attached to (a line attached inside the component follows this instance's copy). Nothing
    // when its component is missing. When its copies repeat an earlier instance's, moved, their
    // run is added to `runs`.
    void append(const NodePtr& instance, std::vector<NodePtr>& out, std::vector<InstanceRun>& runs);
    // Keeps this walk's copies for the next walk.
    void finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace quorvia
