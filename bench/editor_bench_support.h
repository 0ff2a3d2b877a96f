// SPDX-License-Identifier: MIT
// What the benchmarks of the whole editor window share: the window on the editor screen with the
// real file services and a dialog that answers at once, ways to turn the event loop, and a meter
// of the longest time the interface thread kept the loop from turning.
#pragma once

#include "bench/widget_bench_support.h"
#include "editor/canvas/canvas_view.h"
#include "editor/ui/editor_root.h"
#include "editor/ui/editor_screen.h"
#include "editor/ui/error_boundary.h"
#include "editor/ui/home_screen.h"
#include "editor/ui/ui_store.h"
#include "host/channel/command_channel.h"
#include "host/dialogs/dialog_service.h"
#include "host/files/file_service.h"
#include "tests/support/memory_storage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>

namespace quorvia::bench {

// Answers the open dialog at once with `openPath` and notes when it answered.
class AnsweringDialogs final : public host::DialogService {
public:
    QString openPath;
    QElapsedTimer answered;

    QCoro::Task<std::optional<QString>> openFile(host::OpenDialogOptions) override {
        // A named value: g++ 12 mishandles a converted temporary in a co_return.
        std::optional<QString> answer = openPath;
        answered.start();
        co_return answer;
    }
    QCoro::Task<std::optional<QStringList>> openFiles(host::OpenDialogOptions) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> saveFile(host::SaveDialogOptions) override {
        co_return std::nullopt;
    }
    QCoro::Task<bool> message(host::MessageOptions) override { co_return true; }
};

// Turns the event loop until `done` or the deadline; says whether `done` came.
inline bool turnUntil(const std::function<bool()>& done, int deadlineMs = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > deadlineMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Turns the event loop for a while, so that work the window put off is done.
inline void settle() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The editor in a 1440 × 900 window on the editor screen with a new document.
class BenchEditor {
public:
    BenchEditor() {
        application();
        host::registerFileCommands(channel_);
        host::registerDialogCommands(channel_, dialogs);
        channel_.provide(host::command::SetTitle,
                         [](host::CommandRequest) -> QCoro::Task<host::CommandResult> {
                             co_return host::CommandReply{};
                         });
        root_ = std::make_unique<ui::EditorRoot>(channel_,
                                                 std::make_unique<quorvia::test::MemoryStorage>());
        root_->resize(1440, 900);
        root_->show();
        turnUntil([&] { return root_->windowHandle() && root_->windowHandle()->isExposed(); });
        root_->homeScreen()->newFileButton()->click();
        ready_ = turnUntil([&] { return context().ui.state().screen == ui::Screen::Editor; });
    }

    bool ready() const { return ready_; }
    ui::EditorContext context() const { return root_->context(); }
    ui::EditorRoot* root() const { return root_.get(); }
    CanvasView* canvas() const {
        return qobject_cast<ui::EditorScreen*>(root_->editorBoundary()->content())->canvas();
    }

    AnsweringDialogs dialogs;

private:
    host::CommandChannel channel_{QStringLiteral("main"), host::mainWindowGrants()};
    std::unique_ptr<ui::EditorRoot> root_;
    bool ready_ = false;
};

// The longest time between two turns of the event loop while it runs: a 1 ms timer that should
// fire every millisecond notes each late arrival. The interface thread's own processor time in
// that gap tells its work apart from the rest of the machine keeping it waiting; what it waited
// for on other threads of its own (tiles drawn in parallel) counts in the gap, not in that time.
class GapMeter {
public:
    GapMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        longestMs_ = 0;
        longestCpuMs_ = 0;
        since_.start();
        sinceCpuMs_ = threadCpuMs();
        timer_.start();
    }
    // The longest gap, the one still open included.
    double stop() {
        tick();
        timer_.stop();
        return longestMs_;
    }
    // The interface thread's processor time within the longest gap.
    double longestGapCpuMs() const { return longestCpuMs_; }

private:
    void tick() {
        const double gapMs = static_cast<double>(since_.nsecsElapsed()) / 1e6;
        const double cpuMs = threadCpuMs();
        if (gapMs > longestMs_) {
            longestMs_ = gapMs;
            longestCpuMs_ = cpuMs - sinceCpuMs_;
        }
        since_.start();
        sinceCpuMs_ = cpuMs;
    }

    QTimer timer_;
    QElapsedTimer since_;
    double sinceCpuMs_ = 0;
    double longestMs_ = 0;
    double longestCpuMs_ = 0;
};

// The longest wait of the event loop over `rounds` spans of `spanMs` with nothing to do: on a
// busy machine the loop is late now and then whatever the editor does.
inline double idleGapMs(double spanMs, int rounds) {
    GapMeter gaps;
    double longest = 0;
    for (int i = 0; i < rounds; ++i) {
        gaps.start();
        QElapsedTimer idle;
        idle.start();
        while (static_cast<double>(idle.elapsed()) < spanMs)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longest = std::max(longest, gaps.stop());
    }
    return longest;
}

} // namespace quorvia::bench
