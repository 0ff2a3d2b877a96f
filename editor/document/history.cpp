// SPDX-License-Identifier: MIT
// Undo and redo. A snapshot shares its maps and records with the state it was taken from, so
// keeping a hundred of them costs only what later changes replaced.
#include "editor/document/document_store.h"
#include "editor/model/model.h"

#include <utility>

namespace quorvia {
namespace {

// The snapshot carries no active page, so the current one is checked against the restored nodes;
// if that page no longer exists, the lowest-sorted remaining page is taken.
void restore(DocumentState& state, HistorySnapshot snapshot) {
    state.document.nodes = std::move(snapshot.nodes);
    state.selectedIds = std::move(snapshot.selectedIds);
    state.document.colorStyles = std::move(snapshot.colorStyles);
    state.document.textStyles = std::move(snapshot.textStyles);
    state.document.components = std::move(snapshot.components);
    state.document.activePageId =
        resolveActivePageId(state.document.nodes, state.document.activePageId);
}

} // namespace

HistorySnapshot makeHistorySnapshot(const DocumentState& state) {
    return {state.document.nodes, state.selectedIds, state.document.colorStyles,
            state.document.textStyles, state.document.components};
}

// Past is capped at MaxHistory by dropping its oldest entry, and any newly recorded step discards
// every redo step.
void pushHistory(DocumentState& state) {
    state.past.push_back(makeHistorySnapshot(state));
    if (state.past.size() > DocumentStore::MaxHistory)
        state.past.erase(state.past.begin());
    state.future.clear();
}

void DocumentStore::recordHistory() {
    apply(pushHistory);
}

void DocumentStore::undo() {
    // With nothing to undo, apply is never called and the state stays untouched.
    if (state().past.empty())
        return;
    apply([](DocumentState& state) {
        HistorySnapshot previous = std::move(state.past.back());
        state.past.pop_back();
        // The current state goes to the front of future, because redo takes from the front; over
        // the cap, the farthest redo step is dropped from the back.
        state.future.insert(state.future.begin(), makeHistorySnapshot(state));
        if (state.future.size() > MaxHistory)
            state.future.pop_back();
        restore(state, std::move(previous));
    });
}

void DocumentStore::redo() {
    if (state().future.empty())
        return;
    apply([](DocumentState& state) {
        HistorySnapshot next = std::move(state.future.front());
        state.future.erase(state.future.begin());
        // The same cap as pushHistory applies, but future is kept, so further redos stay possible.
        state.past.push_back(makeHistorySnapshot(state));
        if (state.past.size() > MaxHistory)
            state.past.erase(state.past.begin());
        restore(state, std::move(next));
    });
}

} // namespace quorvia
