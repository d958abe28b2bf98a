#!/usr/bin/env bash
# Renders the program icon desktop/icons/rokuza.svg into the PNG sizes of the
# hicolor theme (desktop/icons/hicolor/NxN/apps/rokuza.png).  Run by hand
# after changing the SVG; the PNGs are committed.  Needs librsvg2-bin.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --screenshot
for size in 16 24 32 48 64 128 256; do
  dir=desktop/icons/hicolor/${size}x${size}/apps
  mkdir -p "$dir"
  rsvg-convert -w "$size" -h "$size" desktop/icons/rokuza.svg -o "$dir/rokuza.png"
done
