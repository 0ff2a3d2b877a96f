#!/usr/bin/env bash
# Runs every fuzz target for an equal share of SECONDS (each share is the target's own running
# time; one target per core at a time), each on a copy of its seeds, then prints each target's
# executions and the CPU time it got. What a target finds is left in
# BUILD/fuzz-long/TARGET/artifacts.
#
#   bash scripts/fuzz-long.sh SECONDS [BUILD]
#
# BUILD (default build-fuzz) is configured and built here with the fuzzers:
#   -DCMAKE_BUILD_TYPE=Debug -DQUORVIA_CORE_ONLY=ON -DQUORVIA_SANITIZE=ON -DQUORVIA_FUZZ=ON
set -euo pipefail
cd "$(dirname "$0")/.."
total=${1:?"Usage: fuzz-long.sh SECONDS [BUILD]"}
build=${2:-build-fuzz}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVIA_CORE_ONLY=ON \
  -DQUORVIA_SANITIZE=ON -DQUORVIA_FUZZ=ON >/dev/null
cmake --build "$build" --target document_fuzz clipboard_fuzz path_data_fuzz canvas_sync_fuzz \
  colour_fuzz

targets=(document clipboard path_data canvas_sync colour)
declare -A dictionary=([document]=document.dict [clipboard]=document.dict
  [canvas_sync]=canvas_sync.dict)
share=$((total / ${#targets[@]}))
out="$build/fuzz-long"
mkdir -p "$out"

run() {
  local t=$1 dict=${dictionary[$1]:-}
  # bash's own clock for the CPU time: user + system seconds of the fuzzer.
  { TIMEFORMAT='%U %S'; time sh tests/fuzz/smoke.sh "$build/tests/fuzz/${t}_fuzz" \
    "tests/fuzz/corpus/$t" "$out/$t" "$share" ${dict:+"tests/fuzz/$dict"} \
    >"$out/$t.log" 2>&1 || true; } 2>"$out/$t.cpu"
}

running=0
for t in "${targets[@]}"; do
  run "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

printf '%-12s %14s %10s  %s\n' target executions cpu-s findings
for t in "${targets[@]}"; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$t.log" | tail -1)
  cpu=$(awk '{ printf "%.0f", $1 + $2 }' "$out/$t.cpu")
  findings=$(find "$out/$t/artifacts" -type f | wc -l)
  printf '%-12s %14s %10s  %s\n' "$t" "${runs:-?}" "$cpu" "$findings"
done
