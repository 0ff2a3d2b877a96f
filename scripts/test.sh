#!/usr/bin/env bash
# Installs what is missing, checks the formatting of our sources, builds everything and runs every
# test: the full suite, then the Qt-free layers once more with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, with their fuzzers run briefly as tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --fuzz
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

find base editor host apps tests bench -name '*.h' -o -name '*.cpp' |
  xargs clang-format --dry-run --Werror

# -O2 rather than Release's -O3: a fifth less compile time, and the tests run as fast.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DQUORVIA_UNITY_BUILD=ON -DQUORVIA_UNITY_TESTS=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# One unit per product source here, so that a source missing an include a unity batch lent it
# fails. The same build fuzzes: each fuzz target runs for 20 seconds as one of its tests.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVIA_CORE_ONLY=ON \
  -DQUORVIA_SANITIZE=ON -DQUORVIA_FUZZ=ON -DQUORVIA_UNITY_TESTS=ON
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
