#!/bin/sh
# Regenerates the application icon PNGs from quorvia.svg.
# Needs rsvg-convert (Debian: librsvg2-bin); optipng (Debian: optipng) shrinks the files when present.
set -eu
cd "$(dirname "$0")"
for size in 1024 256 128 32; do
  rsvg-convert --width "$size" --height "$size" --format png quorvia.svg --output "quorvia-$size.png"
done
if command -v optipng >/dev/null 2>&1; then
  optipng -quiet -o5 -strip all quorvia-1024.png quorvia-256.png quorvia-128.png quorvia-32.png
fi
