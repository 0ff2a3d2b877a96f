// SPDX-License-Identifier: MIT
#pragma once

#include "host/dialogs/dialog_service.h"

#include <deque>
#include <optional>
#include <vector>

namespace quorvia::test {

// A DialogService for tests: no dialog is shown; each call takes the next prepared answer of its
// kind and records the options it was called with.
//
//   ScriptedDialogService dialogs;
//   host::registerDialogCommands(channel, dialogs);
//   dialogs.answerSave("/tmp/x/Drawing.quorvia");   // the user picks this path
//   dialogs.answerMessage(false);                   // … then presses Cancel
//   … run the flow …
//   EXPECT_EQ(dialogs.saveCalls().at(0).defaultPath, "Untitled.quorvia");
//
// Answers are consumed first in, first out, separately per kind (open, open several, save,
// message). A call with no prepared answer behaves as a cancel (std::nullopt, or false for a
// message) and is still recorded, so a test can assert that no dialog was asked for by checking
// the recorded calls. Like a real dialog, the answer arrives on a later turn of the event loop,
// never synchronously inside the call.
class ScriptedDialogService final : public host::DialogService {
public:
    void answerOpen(std::optional<QString> path) { openAnswers_.push_back(std::move(path)); }
    void answerOpenMany(std::optional<QStringList> paths) {
        openManyAnswers_.push_back(std::move(paths));
    }
    void answerSave(std::optional<QString> path) { saveAnswers_.push_back(std::move(path)); }
    void answerMessage(bool ok) { messageAnswers_.push_back(ok); }

    // Options of every call so far, in call order. openCalls() holds the calls of openFile and
    // openFiles alike (their options say which: `multiple`).
    const std::vector<host::OpenDialogOptions>& openCalls() const { return openCalls_; }
    const std::vector<host::SaveDialogOptions>& saveCalls() const { return saveCalls_; }
    const std::vector<host::MessageOptions>& messageCalls() const { return messageCalls_; }

    // Prepared answers not used yet, of all kinds together.
    std::size_t unusedAnswers() const;

    QCoro::Task<std::optional<QString>> openFile(host::OpenDialogOptions options) override;
    QCoro::Task<std::optional<QStringList>> openFiles(host::OpenDialogOptions options) override;
    QCoro::Task<std::optional<QString>> saveFile(host::SaveDialogOptions options) override;
    QCoro::Task<bool> message(host::MessageOptions options) override;

private:
    std::deque<std::optional<QString>> openAnswers_;
    std::deque<std::optional<QStringList>> openManyAnswers_;
    std::deque<std::optional<QString>> saveAnswers_;
    std::deque<bool> messageAnswers_;
    std::vector<host::OpenDialogOptions> openCalls_;
    std::vector<host::SaveDialogOptions> saveCalls_;
    std::vector<host::MessageOptions> messageCalls_;
};

} // namespace quorvia::test
