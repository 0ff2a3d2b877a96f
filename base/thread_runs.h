// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace quorvia {

// How many runs to split `items` into: one per `perRun` items, at least one, at most one per core
// and never more than 8.
inline std::size_t threadRunCount(std::size_t items, std::size_t perRun) {
    // Asking for the core count reads a system file: not worth it for a single run.
    if (items / perRun <= 1)
        return 1;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(items / perRun, 1, std::min<std::size_t>(cores, 8));
}

// Where run `run` of `runs` starts among `items` (run `runs` starts at the end): near-equal parts,
// in order.
inline std::size_t runStart(std::size_t items, std::size_t runs, std::size_t run) {
    return items * run / runs;
}

// Runs task(0) .. task(count - 1), each on a thread of its own but the first, which runs on the
// calling thread. The first exception thrown is passed on once all have finished.
template <class Task> inline void runOnThreads(std::size_t count, const Task& task) {
    if (count <= 1) {
        if (count == 1)
            task(0);
        return;
    }
    std::vector<std::exception_ptr> errors(count);
    const auto guarded = [&](std::size_t i) {
        try {
            task(i);
        } catch (...) {
            errors[i] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::vector<std::size_t> here; // tasks no thread could be had for
    threads.reserve(count);
    here.reserve(count);
    for (std::size_t i = 1; i < count; ++i) {
        try {
            threads.emplace_back(guarded, i);
        } catch (...) {
            here.push_back(i);
        }
    }
    if (count > 0)
        guarded(0);
    for (const std::size_t i : here)
        guarded(i);
    for (auto& thread : threads)
        thread.join();
    for (const auto& error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}

} // namespace quorvia
