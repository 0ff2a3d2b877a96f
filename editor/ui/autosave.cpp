// SPDX-License-Identifier: MIT
#include "editor/ui/autosave.h"

#include "editor/document/file_store.h"
#include "editor/ui/file_flows.h"
#include "editor/ui/store_connection.h"
#include "editor/ui/ui_store.h"

namespace quorvia::ui {

Autosave::Autosave(EditorContext context, QObject* parent) : QObject(parent), context_(context) {
    timer_.setInterval(IntervalMs);
    connect(&timer_, &QTimer::timeout, this, &Autosave::tick);
    watchStore(context_.file, this, [this] { refresh(); });
    watchStore(context_.ui, this, [this] { refresh(); });
    // Runs once at construction so a document that is already dirty and has a path starts its
    // countdown without waiting for a store change.
    refresh();
}

void Autosave::tick() {
    saveDocument(context_, SaveOptions{.silent = true});
}

void Autosave::refresh() {
    const auto& file = context_.file.state();
    const bool wanted =
        context_.ui.state().screen == Screen::Editor && file.dirty && file.filePath.has_value();
    // Compared with the previous refresh, so notifications that leave the flag and path alone keep
    // the running countdown; QTimer::start on an active timer restarts it from the full interval.
    const bool changed = file.dirty != lastDirty_ || file.filePath != lastPath_;
    lastDirty_ = file.dirty;
    lastPath_ = file.filePath;
    if (!wanted) {
        timer_.stop();
    } else if (changed || !timer_.isActive()) {
        timer_.start();
    }
}

} // namespace quorvia::ui
