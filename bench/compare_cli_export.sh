#!/bin/bash
# Side by side, in one run: `quorvia-cli export` of the 10,000-node page to a PNG at 1x against
# rsvg-convert drawing quorvia-cli's own SVG export of the same page to a PNG of the same size,
# both timed as whole processes.
#   python3 ../shared/bench/gen_document.py --nodes 10000 --out /tmp/g10k.quorvia
# usage: bench/compare_cli_export.sh [quorvia-cli] [document]
set -euo pipefail
cli=${1:-build-bench-qt/apps/quorvia-cli}
document=${2:-/tmp/g10k.quorvia}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

seconds() { /usr/bin/time -f %e "$@" 2>&1 >/dev/null | tail -1; }

"$cli" export "$document" "$out/page.svg"
ours=$(seconds "$cli" export "$document" "$out/quorvia.png")
read -r width height < <(python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(); print(*struct.unpack('>II', d[16:24]))" "$out/quorvia.png")
theirs=$(seconds rsvg-convert -w "$width" -h "$height" -o "$out/rsvg.png" "$out/page.svg")
echo "picture: ${width} x ${height}, SVG $(stat -c %s "$out/page.svg") bytes"
echo "quorvia-cli export: ${ours} s"
echo "rsvg-convert:       ${theirs} s"
echo "ratio (rsvg / quorvia): $(echo "scale=2; $theirs / $ours" | bc)"
