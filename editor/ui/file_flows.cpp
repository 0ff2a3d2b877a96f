// SPDX-License-Identifier: MIT
#include "editor/ui/file_flows.h"

#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/ui/host_services.h"

namespace quorvia::ui {

QCoro::Task<bool> confirmDiscardChanges(EditorContext context) {
    if (!context.file.state().dirty) co_return true;
    const bool ok = co_await confirm(context.channel, QString::fromUtf8(DiscardChangesQuestion));
    co_return ok;
}

QCoro::Task<bool> newDocument(EditorContext context) {
    // Awaited into a variable: g++ 12 mishandles the awaiter's lifetime when co_await sits
    // inside a condition.
    const bool discard = co_await confirmDiscardChanges(context);
    if (!discard) co_return false;
    context.document.resetDocument();
    context.file.resetToUntitled();
    co_return true;
}

} // namespace quorvia::ui
