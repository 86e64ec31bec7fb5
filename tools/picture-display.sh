# Sourced by the picture scripts: the picture prefix at a DPI, its sound server, and a virtual
# display, all stopped again when the script ends.
#   source tools/picture-display.sh BUILD_DIR DPI DEFAULT_DISPLAY_NUMBER
# Sets prefix, runtime and display, exports DISPLAY and the Wine environment.
build=$1
prefix=$build/wine/shot-prefix runtime=$build/wine/shot-runtime
tools/pulse.sh start "$runtime"
tools/wine-prefix.sh "$prefix" "$runtime" x11 "$build/tools/policyconfig-standin/PolicyConfigStandIn.dll"
source tools/wine-env.sh "$prefix" "$runtime"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$2" /f >/dev/null 2>&1
wineserver -w

display=:${TONELATCH_DISPLAY:-$3}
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
