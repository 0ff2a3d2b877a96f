// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"

#include "editor/model/model.h"

#include <utility>

namespace quorvia {
namespace {

DocumentState initialState() {
    DocumentState state;
    state.document = defaultDocument();
    return state;
}

} // namespace

DocumentStore::DocumentStore() : Store<DocumentState>(initialState()) {}

void DocumentStore::loadDocument(OrderedMap<NodePtr> nodes, Camera camera, Assets assets) {
    apply([&](DocumentState& state) {
        // The clipboard is moved out before the whole state is replaced, because the fresh
        // DocumentState would otherwise empty it; moving it back keeps copied nodes pasteable into
        // the loaded document.
        auto clipboard = std::move(state.clipboard);
        state = DocumentState{};
        state.clipboard = std::move(clipboard);
        // The active page is resolved from `nodes` before they are moved into the document, since
        // the moved-from map can no longer be read.
        state.document.activePageId = resolveActivePageId(nodes, {});
        state.document.nodes = std::move(nodes);
        state.document.camera = camera;
        state.document.colorStyles = std::move(assets.colorStyles);
        state.document.textStyles = std::move(assets.textStyles);
        state.document.components = std::move(assets.components);
        state.document.spelling = std::move(assets.spelling);
    });
}

void DocumentStore::resetDocument() {
    apply([](DocumentState& state) {
        // The clipboard is kept across the reset the same way as in loadDocument.
        auto clipboard = std::move(state.clipboard);
        state = initialState();
        state.clipboard = std::move(clipboard);
    });
}

} // namespace quorvia
