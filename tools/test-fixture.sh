#!/usr/bin/env bash
# The test run's surroundings, as a ctest fixture:
#   tools/test-fixture.sh up BUILD_DIR STANDIN_DLL   Wine prefix ready, wineserver kept running,
#                                                    PulseAudio with its null sinks started
#   tools/test-fixture.sh down BUILD_DIR             both stopped again
# The prefix and the sound server are those of tools/build-arch.sh: for a 32-bit tree, the WOW64
# ones with TONELATCH_WINE32_PREFIX=wow64.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
action=$1 build=$2
source "$here/build-arch.sh" "$build"
prefix=$build_wine/prefix runtime=$build_wine/runtime
export TONELATCH_ARCH=$build_arch
case $action in
up)
  # A server left over from an interrupted run would keep the old state: start clean.
  (source "$here/wine-env.sh" "$prefix" "$runtime" && wineserver -k 2>/dev/null) || true
  "$here/pulse.sh" start "$runtime"
  "$here/wine-prefix.sh" "$prefix" "$runtime" null
  # Before anything runs from the build tree: the drives that keep the tests away from the host.
  "$here/wine-sandbox.sh" "$prefix" "$build"
  source "$here/wine-env.sh" "$prefix" "$runtime"
  # The script through which the audio model's control program reaches the sound server; on the
  # build tree's drive, where TONELATCH_PACTL (wine-env.sh) finds it.
  mkdir -p "$build/wine/host-tools"
  cp "$here/audio-model/pactl-run.sh" "$build/wine/host-tools/pactl-run"
  if [ -n "${3:-}" ]; then
    "$here/policyconfig-standin/register.sh" "$3"
  fi
  # A server that stays up between test programs makes each start faster; wait for the one the
  # set-up left behind to go first. Daemons must not hold ctest's output pipe open.
  wineserver -w
  wineserver -p </dev/null >/dev/null 2>&1
  ;;
down)
  source "$here/wine-env.sh" "$prefix" "$runtime"
  wineserver -k 2>/dev/null || true
  "$here/pulse.sh" stop "$runtime"
  ;;
esac
