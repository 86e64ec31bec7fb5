#!/usr/bin/env bash
# Pictures of the main window and the About window as they draw while the high-contrast theme is
# on (tools/contrast-preview answers the theme's question, which Wine cannot switch on), on a
# virtual display, saved as OUTPUT_DIR/high-contrast-DPI.png.
#   tools/contrast-pictures.sh [OUTPUT_DIR] [DPI]     DPI: 96 (default), 144 or 192
#   TONELATCH_DISPLAY=N picks the virtual display :N (default 79).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${1:-build/screenshots}")
dpi=${2:-96}
tools/setup.sh
cmake --preset test-x64 >/dev/null
cmake --build --preset test-x64 --target contrast_preview policyconfig_standin >/dev/null

build=$root/build/test-x64
source tools/picture-display.sh "$build" "$dpi" 79
mkdir -p "$out"

wine "$build/tools/contrast-preview/contrast_preview.exe" >/dev/null 2>&1 &
preview=$!
sleep 4
xwd -root -display "$display" | convert xwd:- -trim +repage "$out/high-contrast-$dpi.png"
echo "picture: $out/high-contrast-$dpi.png"
wait "$preview"
