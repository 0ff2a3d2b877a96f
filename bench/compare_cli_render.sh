#!/bin/bash
# Side by side, in one run: `quorvia-cli render` of the 10,000-node document against
# rsvg-convert on its SVG twin, both as whole processes drawing 4000 × 3000 pixels.
#   python3 ../shared/bench/gen_document.py --nodes 10000 --out /tmp/g10k.quorvia
#   python3 ../shared/bench/gen_document.py --nodes 10000 --svg --out /tmp/g10k.svg
# usage: bench/compare_cli_render.sh [quorvia-cli] [document] [svg]
set -euo pipefail
cli=${1:-build-bench-qt/apps/quorvia-cli}
document=${2:-/tmp/g10k.quorvia}
svg=${3:-/tmp/g10k.svg}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

seconds() { /usr/bin/time -f %e "$@" 2>&1 >/dev/null | tail -1; }

ours=$(seconds "$cli" render "$document" "$out/quorvia.png" --width 4000 --height 3000 --camera 0,0,1)
theirs=$(seconds rsvg-convert -w 4000 -h 3000 -o "$out/rsvg.png" "$svg")
echo "quorvia-cli render: ${ours} s"
echo "rsvg-convert:       ${theirs} s"
echo "ratio (rsvg / quorvia): $(echo "scale=2; $theirs / $ours" | bc)"
