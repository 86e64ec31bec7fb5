#!/usr/bin/env bash
# Installs what is missing, builds the 32-bit release, the 64-bit test build and the 32-bit test
# build, and runs every test three times: the 64-bit build under the system's Wine, then the
# 32-bit build under the private 32-bit Wine (natively, or through qemu-i386 where the kernel runs
# no 32-bit code: tools/wine32-lane.sh) twice, on a 32-bit Windows (a win32 prefix) and on a
# 64-bit one (a WOW64 prefix, TONELATCH_WINE32_PREFIX=wow64). Each run has its own prefix, sound
# server, policy stand-in and model. Extra arguments go to every ctest run. Exit status 0 only
# when everything built and all three runs passed.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh

cmake --preset release-x86 >/dev/null
cmake --build --preset release-x86

cmake --preset test-x64 >/dev/null
cmake --build --preset test-x64
cmake --preset test-x86 >/dev/null
cmake --build --preset test-x86

status=0
echo "test: the 64-bit build under Wine 64-bit"
env -u TONELATCH_WINE32_PREFIX ctest --preset test-x64 "$@" || status=1
echo "test: the 32-bit build under Wine 32-bit, on 32-bit Windows (win32 prefix)"
TONELATCH_WINE32_PREFIX=win32 tools/wine32-lane.sh ctest --preset test-x86 "$@" || status=1
echo "test: the 32-bit build under Wine 32-bit, on 64-bit Windows (WOW64 prefix)"
TONELATCH_WINE32_PREFIX=wow64 tools/wine32-lane.sh ctest --preset test-x86 "$@" || status=1
if [ $status -ne 0 ]; then
  echo "test: FAILED (see the runs above)"
fi
exit $status
