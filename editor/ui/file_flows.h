// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/editor_context.h"
#include "editor/ui/recovery_copies.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace quorvia {
struct Document;
}

namespace quorvia::ui {

inline constexpr const char* DiscardChangesQuestion = "You have unsaved changes. Discard them?";

// True at once when nothing is unsaved; otherwise asks the host's OK/Cancel question and answers
// true only for OK. Changes nothing itself.
QCoro::Task<bool> confirmDiscardChanges(EditorContext context);

// After the discard question: a fresh default document, untitled, with no path and clean.
QCoro::Task<bool> newDocument(EditorContext context);

// The file's bytes, written straight from the document's text pieces; meant for a worker thread,
// where the pieces are also freed.
QByteArray documentBytes(const Document& document, const std::string& name);

struct SaveOptions {
    // No "Saved" toast (autosave); failures are still shown.
    bool silent = false;
};

// Writes the document as it is now to `path` under `name`. The document is captured at once and
// serialised and written off the interface thread; a change made meanwhile leaves it dirty.
QCoro::Task<bool> saveToPath(EditorContext context, QString path, QString name,
                             SaveOptions options = {});
// To the current path, or through Save As when there is none.
QCoro::Task<bool> saveDocument(EditorContext context, SaveOptions options = {});
// Asks for a path (".quorvia" added when missing) and saves there under its display name.
QCoro::Task<bool> saveDocumentAs(EditorContext context);

// After the discard question, opens `path` or, without one, the file chosen in the open dialog.
// A failure leaves the open document as it was and drops the path from the recent files.
QCoro::Task<bool> openDocument(EditorContext context, std::optional<QString> path = std::nullopt);

// After the discard question, loads a recovery copy as unsaved work of the file it came from
// (or of a new untitled document). The copy itself stays until the work is saved or discarded.
QCoro::Task<bool> openRecoveredDocument(EditorContext context, RecoveryCopy copy);

} // namespace quorvia::ui
