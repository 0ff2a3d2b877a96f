// SPDX-License-Identifier: MIT
#pragma once

#include "editor/document/document_store.h"
#include "editor/document/paint_order.h"
#include "editor/geometry/page_scene.h"
#include "editor/model/document.h"

#include <memory>

namespace quorvia {

// The scene of a store's active page, built when first asked for after a change of what it is
// drawn from (nodes, styles, components or the active page) and shared until the next one; a
// camera move, a new selection or a shape being drawn keeps it. The canvas owns one and hands it
// to its tools, so that a frame and the gestures around it walk the page once between them.
class PageSceneCache {
public:
    explicit PageSceneCache(const DocumentStore& store);

    // The scene as the store stands now. Holding the pointer keeps that scene alive across
    // later changes.
    std::shared_ptr<const PageScene> current();

private:
    const DocumentStore& store_;
    // What the scene was built from. Holding copies of the maps keeps their storage shared, so
    // any later edit of the store's maps makes new storage and shows up as a change.
    Document builtFrom_;
    std::shared_ptr<const PageScene> scene_;
    InstanceCopies copies_;
};

} // namespace quorvia
