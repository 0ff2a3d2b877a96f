// SPDX-License-Identifier: MIT
// The benchmarks run with the allocator set up as the application sets it.
#include "base/memory_tuning.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    quorvia::keepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
