// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/editor_context.h"

#include <QObject>
#include <QTimer>
#include <optional>
#include <string>

namespace quorvia::ui {

// Saves a dirty document that has a path every 60 s, silently, while the editor screen is shown.
// The countdown starts afresh whenever the dirty flag or the path changes, so the first save
// comes a minute after the first unsaved change and a failing save is retried every minute.
class Autosave : public QObject {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 60000;

    Autosave(EditorContext context, QObject* parent = nullptr);

    const QTimer& timer() const { return timer_; }
    // What each timeout does.
    void tick();

private:
    void refresh();

    EditorContext context_;
    QTimer timer_;
    bool lastDirty_ = false;
    std::optional<std::string> lastPath_;
};

} // namespace quorvia::ui
