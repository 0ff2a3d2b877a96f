#!/bin/sh
# Runs one fuzzer for a bounded time on a fresh copy of its seeds, so that what it finds never
# lands in the repository's corpus. Usage: smoke.sh FUZZER SEEDS WORK SECONDS [DICT]
set -eu
fuzzer=$1 seeds=$2 work=$3 seconds=$4
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$seeds"/* "$work/corpus/"
# One input slower than the timeout counts as a hang; it is generous because CI shares its cores.
set -- -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" ${5:+-dict="$5"}
exec "$fuzzer" "$@" "$work/corpus"
