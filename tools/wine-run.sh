#!/usr/bin/env bash
# Runs a Windows program of a build under Wine (the 64-bit or the 32-bit one, as the build tree
# says), in the build tree's test prefix (for a 32-bit tree, the WOW64 one with
# TONELATCH_WINE32_PREFIX=wow64: tools/build-arch.sh).
# CMake uses it as the cross-compiling emulator: tools/wine-run.sh BUILD_DIR PROGRAM [ARGS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
shift
source "$here/build-arch.sh" "$build"
source "$here/wine-env.sh" "$build_wine/prefix" "$build_wine/runtime" "$build_arch"
# Wine's helper processes (services, explorer) inherit the program's output handles and outlive
# it; writing to a file instead of the caller's pipe keeps them from holding that pipe open.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
# In the sandboxed test prefix the program starts on its scratch drive (tools/wine-sandbox.sh).
program=$(realpath "$1")
shift
if [ -d "$build_wine/scratch/current" ]; then
  cd "$build_wine/scratch/current"
fi
wine "$program" "$@" >"$output" 2>&1 </dev/null
status=$?
cat "$output"
# Said in words too, because a test judged by its output would not see the status otherwise.
if [ $status -ne 0 ]; then
  echo "wine-run: the program ended with status $status"
fi
exit $status
