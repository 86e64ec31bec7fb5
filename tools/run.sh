#!/usr/bin/env bash
# Installs what is missing, builds the 64-bit program and starts it under Wine.
# TONELATCH_ARCH=x86 starts the 32-bit release instead (the program users get), under the private
# 32-bit Wine (tools/wine32-lane.sh), with a policy stand-in built for 32 bits, on 64-bit Windows
# as most users run it (a WOW64 prefix); TONELATCH_WINE32_PREFIX=win32 runs it on 32-bit Windows.
# With no display, it starts a virtual one (Xvfb) holding Wine's desktop window, whose taskbar has
# the notification area; with no sound server, it starts one with three null-sink devices.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
arch=${TONELATCH_ARCH:-x64}
if [ "$arch" = x86 ]; then
  export TONELATCH_WINE32_PREFIX=${TONELATCH_WINE32_PREFIX:-wow64}
fi
if [ "$arch" = x86 ] && [ -z "${TONELATCH_IN_WINE32_LANE:-}" ]; then
  tools/setup.sh
  export TONELATCH_IN_WINE32_LANE=1
  exec tools/wine32-lane.sh "$0" "$@"
fi
[ -n "${TONELATCH_IN_WINE32_LANE:-}" ] || tools/setup.sh
case $arch in
x64)
  cmake --preset test-x64 >/dev/null
  cmake --build --preset test-x64 --target Tonelatch policyconfig_standin
  build=$root/build/test-x64
  program=$build/src/Tonelatch.exe
  ;;
x86)
  cmake --preset release-x86 >/dev/null
  cmake --build --preset release-x86
  cmake --preset test-x86 >/dev/null
  cmake --build --preset test-x86 --target policyconfig_standin
  build=$root/build/test-x86
  program=$root/build/release-x86/src/Tonelatch.exe
  ;;
*)
  echo "run: TONELATCH_ARCH is x64 or x86, not $arch" >&2
  exit 2
  ;;
esac
export TONELATCH_ARCH=$arch
source tools/build-arch.sh "$build"

prefix=$build_wine/run-prefix
export WINEPREFIX=$prefix
runtime=${XDG_RUNTIME_DIR:-}
# Whatever this script started is stopped again when it ends: by Ctrl+C in a terminal (which
# reaches every process of the group), or by INT or TERM sent to the script alone (by a
# supervisor). Wine runs in the background and the script waits for it, because a shell runs its
# traps only once a command in the foreground has ended.
started_pulse="" xvfb="" wine_pid=""
cleanup() {
  if [ -n "$wine_pid" ]; then
    (source tools/wine-env.sh "$prefix" "$runtime" && wineserver -k 2>/dev/null) || true
    kill "$wine_pid" 2>/dev/null || true
  fi
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  if [ -n "$started_pulse" ]; then
    tools/pulse.sh stop "$started_pulse"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# Wine needs a sound server for any audio endpoint to exist.
if [ -z "$runtime" ] || ! XDG_RUNTIME_DIR=$runtime pactl info >/dev/null 2>&1; then
  runtime=$build_wine/run-runtime
  tools/pulse.sh start "$runtime"
  started_pulse=$runtime
  echo "run: PulseAudio with the sinks Speakers, USB Headset and HDMI Output ($runtime)"
fi
# The run prefix draws on the display and has the policy-configuration stand-in, so choosing a
# device really switches Wine's default output.
tools/wine-prefix.sh "$prefix" "$runtime" x11 "$build/tools/policyconfig-standin/PolicyConfigStandIn.dll"
source tools/wine-env.sh "$prefix" "$runtime"

if [ -n "${DISPLAY:-}" ]; then
  wine "$program" &
  wine_pid=$!
  wait "$wine_pid"
  exit
fi

display=:${TONELATCH_DISPLAY:-77}
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display
cat <<MSG
run: no display here, so the program runs on the virtual display $display inside Wine's desktop
     window (1024x768, with a taskbar and notification area). To look at it:
       xwd -root -display $display | convert xwd:- tonelatch.png
     or tools/screenshot.sh for pictures of the menu and both windows. Ctrl+C ends it.
MSG
wine explorer /desktop=Tonelatch,1024x768 "$program" &
wine_pid=$!
wait "$wine_pid"
