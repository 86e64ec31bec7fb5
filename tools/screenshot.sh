#!/usr/bin/env bash
# Starts the program on a virtual display inside Wine's desktop (1024x768, taskbar at the bottom)
# with the PulseAudio sinks, and saves pictures of the tray menu, the main window and the About
# window, and the Quit question in OUTPUT_DIR (default build/screenshots).
#   tools/screenshot.sh [OUTPUT_DIR] [DPI]     DPI: 96 (default), 144 or 192
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${1:-build/screenshots}")
dpi=${2:-96}
tools/setup.sh
cmake --preset test-x64 >/dev/null
cmake --build --preset test-x64 --target Tonelatch policyconfig_standin >/dev/null

build=$root/build/test-x64
prefix=$build/wine/shot-prefix runtime=$build/wine/shot-runtime
tools/pulse.sh start "$runtime"
tools/wine-prefix.sh "$prefix" "$runtime" x11 "$build/tools/policyconfig-standin/PolicyConfigStandIn.dll"
source tools/wine-env.sh "$prefix" "$runtime"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
wineserver -w

display=:78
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

wine explorer /desktop=Tonelatch,1024x768 "$build/src/Tonelatch.exe" >/dev/null 2>&1 &
shot() { xwd -root -display "$display" | convert xwd:- "$out/$1.png"; echo "screenshot: $out/$1.png"; }
# The icon is the last one in the notification area at the right end of Wine's taskbar.
for _ in $(seq 60); do
  sleep 0.5
  xwd -root | convert xwd:- -crop 40x20+984+748 +repage -format '%[fx:mean.r>mean.b+0.1]' info: 2>/dev/null | grep -q 1 && break
done
sleep 1
shot 0-started
icon_x=1013 icon_y=757
sleep 11 # the start-up balloon goes after 10 s and would cover the windows

# The windows open at the bottom right of the work area, which in Wine's desktop includes the
# taskbar, so they cover the icon: take the menu and the About window first, then the main window.
xdotool mousemove $icon_x $icon_y mousedown 3    # right button down: the menu
sleep 1.5
shot 1-tray-menu
xdotool mouseup 3 key Up Up Return              # "About" is two entries above "Quit"
sleep 1.5
shot 2-about-window
xdotool key alt+F4                               # closing the About window hides it
sleep 1
xdotool mousemove $icon_x $icon_y mousedown 3
sleep 1.5
xdotool mouseup 3 key Up Return                  # "Quit" asks first
sleep 1.5
shot 3-quit-question
xdotool key Escape                               # Escape answers No
sleep 1
xdotool mousemove $icon_x $icon_y click 1       # left click: the main window
sleep 1.5
shot 4-main-window
