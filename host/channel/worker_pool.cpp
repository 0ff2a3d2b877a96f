// SPDX-License-Identifier: MIT
#include "host/channel/worker_pool.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <mutex>

namespace quorvia::host {
namespace {

// Before the application's objects go: a job finishing later could reach them.
void finishJobs() {
    workerPool().waitForDone();
}

} // namespace

QThreadPool& workerPool() {
    static QThreadPool pool;
    static std::once_flag setUp;
    std::call_once(setUp, [] {
        pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        qAddPostRoutine(finishJobs);
    });
    return pool;
}

} // namespace quorvia::host
