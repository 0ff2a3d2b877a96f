// SPDX-License-Identifier: MIT
#include "tests/support/scripted_dialog_service.h"

#include <QCoro/QCoroTimer>
#include <chrono>
#include <utility>

namespace quorvia::test {
namespace {

// The swap moves the front answer out and leaves the fallback in its slot, which pop_front then
// discards. An empty queue yields the fallback itself.
template <typename T> T takeFront(std::deque<T>& answers, T whenEmpty) {
    T answer = std::move(whenEmpty);
    if (!answers.empty()) {
        std::swap(answer, answers.front());
        answers.pop_front();
    }
    return answer;
}

// A real dialog never answers inside the call; neither does this one.
template <typename T> QCoro::Task<T> onNextTurn(T answer) {
    // A zero-length sleep still suspends the task until a timer fires on a later event-loop turn.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return answer;
}

} // namespace

// The four answer queues are summed; recorded calls are not counted.
std::size_t ScriptedDialogService::unusedAnswers() const {
    return openAnswers_.size() + openManyAnswers_.size() + saveAnswers_.size() +
           messageAnswers_.size();
}

QCoro::Task<std::optional<QString>>
ScriptedDialogService::openFile(host::OpenDialogOptions options) {
    // The options are recorded before any answer is taken, so a call is logged even when it falls
    // back to a cancel.
    openCalls_.push_back(std::move(options));
    return onNextTurn(takeFront(openAnswers_, std::optional<QString>{}));
}

QCoro::Task<std::optional<QStringList>>
ScriptedDialogService::openFiles(host::OpenDialogOptions options) {
    openCalls_.push_back(std::move(options));
    return onNextTurn(takeFront(openManyAnswers_, std::optional<QStringList>{}));
}

QCoro::Task<std::optional<QString>>
ScriptedDialogService::saveFile(host::SaveDialogOptions options) {
    saveCalls_.push_back(std::move(options));
    return onNextTurn(takeFront(saveAnswers_, std::optional<QString>{}));
}

QCoro::Task<bool> ScriptedDialogService::message(host::MessageOptions options) {
    messageCalls_.push_back(std::move(options));
    // With no prepared answer, a message resolves to false.
    return onNextTurn(takeFront(messageAnswers_, false));
}

} // namespace quorvia::test
