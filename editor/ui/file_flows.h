// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/editor_context.h"

#include <QCoro/QCoroTask>

namespace quorvia::ui {

inline constexpr const char* DiscardChangesQuestion = "You have unsaved changes. Discard them?";

// True at once when nothing is unsaved; otherwise asks the host's OK/Cancel question and answers
// true only for OK. Changes nothing itself.
QCoro::Task<bool> confirmDiscardChanges(EditorContext context);

// After the discard question: a fresh default document, untitled, with no path and clean.
QCoro::Task<bool> newDocument(EditorContext context);

} // namespace quorvia::ui
