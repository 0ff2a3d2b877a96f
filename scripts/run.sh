#!/usr/bin/env bash
# Installs what is missing, builds Quorvia and launches it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DQUORVIA_UNITY_BUILD=ON
cmake --build build --target quorvia
exec ./build/apps/quorvia
