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
prefix=$build/wine/shot-prefix runtime=$build/wine/shot-runtime
tools/pulse.sh start "$runtime"
tools/wine-prefix.sh "$prefix" "$runtime" x11 "$build/tools/policyconfig-standin/PolicyConfigStandIn.dll"
source tools/wine-env.sh "$prefix" "$runtime"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
wineserver -w

display=:${TONELATCH_DISPLAY:-79}
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  tools/pulse.sh stop "$runtime"
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display
mkdir -p "$out"

wine "$build/tools/contrast-preview/contrast_preview.exe" >/dev/null 2>&1 &
preview=$!
sleep 4
xwd -root -display "$display" | convert xwd:- -trim +repage "$out/high-contrast-$dpi.png"
echo "picture: $out/high-contrast-$dpi.png"
wait "$preview"
