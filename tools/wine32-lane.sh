#!/usr/bin/env bash
# Runs a command where the private 32-bit Wine (tools/wine32-sysroot.sh) can run.
#   tools/wine32-lane.sh COMMAND [ARGS...]
# Where the kernel runs 32-bit code the command runs as it is. Elsewhere, or with
# TONELATCH_WINE32_MODE=emulated, it runs in a user namespace of its own whose private binfmt_misc
# sends every i386 program (Wine's loader, preloader, server and each child) through qemu-i386;
# the system's own binfmt_misc is not touched. TONELATCH_WINE32_MODE=native refuses to emulate.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=${TONELATCH_WINE32_DIR:-$here/../build/wine32}
dir=$(cd "$dir" && pwd)
mode=${TONELATCH_WINE32_MODE:-}
if [ -z "$mode" ]; then
  probe_status=0
  "$dir/i386-probe" 2>/dev/null || probe_status=$?
  if [ "$probe_status" -eq 42 ]; then mode=native; else mode=emulated; fi
fi

case $mode in
native)
  echo "wine32-lane: 32-bit code runs natively here"
  exec "$@"
  ;;
emulated)
  qemu=$dir/qemu/usr/bin/qemu-i386
  if [ ! -x "$qemu" ]; then
    echo "wine32-lane: $qemu is missing (TONELATCH_WINE32_MODE=emulated tools/wine32-sysroot.sh fetches it)" >&2
    exit 1
  fi
  echo "wine32-lane: 32-bit code runs through $("$qemu" --version | head -n 1)"
  # i386 ELF executables and shared objects; "F" opens the interpreter now, so it serves every
  # process of the namespace whatever its mounts.
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  exec unshare --user --map-root-user --mount --fork -- bash -c '
    set -e
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
    echo ":tonelatch-i386:M::$1:$2:$3:F" >/proc/sys/fs/binfmt_misc/register
    shift 3
    exec "$@"' wine32-lane "$magic" "$mask" "$qemu" "$@"
  ;;
*)
  echo "wine32-lane: TONELATCH_WINE32_MODE is native or emulated, not $mode" >&2
  exit 2
  ;;
esac
