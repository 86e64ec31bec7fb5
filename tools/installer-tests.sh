#!/usr/bin/env bash
# Runs the installer tests (a test program of a 32-bit build tree) in a Wine prefix of their own,
# apart from the other tests' prefix: they install, upgrade and uninstall for real, and start
# and quit the installed program.
#   tools/installer-tests.sh BUILD_DIR TEST_PROGRAM [ARGS...]
# As in the other tests' prefix, B: is the build tree, Z: and the current drive (S:) are scratch
# folders and the user folders are plain folders (tools/wine-sandbox.sh). The prefix is of the
# kind tools/wine-env.sh chooses (a win32 prefix, or a WOW64 one where the 32-bit tests run
# there), each kind in a folder of its own.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
program=$(realpath "$2")
shift 2
source "$here/build-arch.sh" "$build"
export TONELATCH_ARCH=$build_arch
# First only to learn the kind of prefix the environment chooses (WINEARCH).
source "$here/wine-env.sh" /dev/null /dev/null
home=$build/wine-installer/${WINEARCH}
prefix=$home/prefix runtime=$home/runtime
source "$here/wine-env.sh" "$prefix" "$runtime"
# Shortcuts stay Windows shortcuts: no menu entries in the host's desktop.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

stop() {
  wineserver -k 2>/dev/null || true
  "$here/pulse.sh" stop "$runtime" >/dev/null 2>&1 || true
}
stop
trap stop EXIT
"$here/pulse.sh" start "$runtime" || exit 1
"$here/wine-prefix.sh" "$prefix" "$runtime" null || exit 1
"$here/wine-sandbox.sh" "$prefix" "$build" "$home/scratch" || exit 1
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1

output=$(mktemp)
cd "$home/scratch/current"
started=$(date +%s)
wine "$program" "$@" >"$output" 2>&1 </dev/null
status=$?
cat "$output"
rm -f "$output"
echo "installer-tests: $(($(date +%s) - started)) s in the prefix $prefix"
if [ $status -ne 0 ]; then
  echo "wine-run: the program ended with status $status"
fi
exit $status
