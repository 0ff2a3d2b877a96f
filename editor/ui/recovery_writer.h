// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/editor_context.h"
#include "editor/ui/recovery_copies.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>

namespace quorvia::ui {

// Keeps a recovery copy of the open document while it has unsaved changes and the editor screen
// is shown: ten seconds after the first change since the last copy (so at most one copy every
// ten seconds), and once more when the editor goes away (the window closing). The copy is
// serialised from the document as it was when the write began, off the interface thread, and
// written atomically. It is removed once nothing is unsaved any more (a clean save, New, Open)
// or the user leaves the editor after agreeing to discard the changes.
class RecoveryWriter : public QObject {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 10000;

    RecoveryWriter(EditorContext context, QObject* parent = nullptr);

    const QTimer& timer() const { return timer_; }
    // The copy's id; each editor has its own.
    const QString& id() const { return id_; }
    // What each timeout does; finishes once the copy and its record are on disk.
    QCoro::Task<void> writeCopy();
    // Writes the copy before returning when one is due: for the editor's last moments, when
    // there is no later.
    void writeCopyBeforeClosing();
    // The open document was just recovered from `copy`: it lives on in that copy from now on.
    void adopt(const RecoveryCopy& copy);

private:
    bool wanted() const;
    void refresh();
    RecoveryCopy describe() const;

    EditorContext context_;
    QTimer timer_;
    QString id_;
    bool written_ = false;
    bool writing_ = false;
    std::optional<std::uint64_t> writtenRevision_;
};

} // namespace quorvia::ui
