// SPDX-License-Identifier: MIT
#pragma once

class QThreadPool;

namespace quorvia::host {

// The threads that file reads and writes, document parsing and picture reading run on.
// Not Qt's global pool: the raster paint engine splits large fills and strokes across the
// global pool and waits for every part, so a long job there holds up each frame drawn
// meanwhile. Jobs still running at exit are waited for.
QThreadPool& workerPool();

} // namespace quorvia::host
