// SPDX-License-Identifier: MIT
#include "editor/document/page_scene_cache.h"

#include "editor/document/paint_order.h"

namespace quorvia {
namespace {

// The cached scene is reused only while each map still shares storage with the copy kept at the
// last build and the active page is unchanged. Storage is compared, not contents.
bool sameDrawingSource(const Document& a, const Document& b) {
    return a.nodes.sharesStorageWith(b.nodes) && a.colorStyles.sharesStorageWith(b.colorStyles) &&
           a.textStyles.sharesStorageWith(b.textStyles) &&
           a.components.sharesStorageWith(b.components) && a.activePageId == b.activePageId;
}

} // namespace

PageSceneCache::PageSceneCache(const DocumentStore& store) : store_(store) {}

std::shared_ptr<const PageScene> PageSceneCache::current() {
    const Document& document = store_.state().document;
    if (scene_ && sameDrawingSource(builtFrom_, document))
        return scene_;
    // The camera, selection and drawing state are left out of the check above, so changes to them
    // keep the old scene.
    scene_ = std::make_shared<const PageScene>(
        buildPageScene(document, document.activePageId, &copies_));
    // The maps are copied only after a successful build, so a build that throws leaves the old
    // record in place.
    builtFrom_.nodes = document.nodes;
    builtFrom_.colorStyles = document.colorStyles;
    builtFrom_.textStyles = document.textStyles;
    builtFrom_.components = document.components;
    builtFrom_.activePageId = document.activePageId;
    return scene_;
}

} // namespace quorvia
