#!/usr/bin/env bash
# Makes a private 32-bit Wine, of the same version as the system's 64-bit Wine, without changing
# the system: Debian's i386 packages are fetched through an apt state of our own and unpacked into
# a folder. Where the kernel runs no 32-bit code, the i386 processes go through qemu-i386 from
# qemu-user in the backports suite, unpacked beside it (tools/wine32-env.sh decides which way).
#   tools/wine32-sysroot.sh [DIR]     DIR defaults to build/wine32; does nothing when it is ready
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=${1:-$here/../build/wine32}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
sysroot=$dir/sysroot
version=$(dpkg-query -W -f='${Version}' wine64)
# The stamp names the Wine version, so a system whose Wine was upgraded gets a matching sysroot.
stamp=$dir/ready-$version
qemu_stamp=$dir/qemu-ready

# Which way this machine runs 32-bit code: a tiny i386 ELF that only exits with status 42.
runs_i386_natively() {
  local probe=$dir/i386-probe
  if [ ! -x "$probe" ]; then
    printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80' >"$probe"
    chmod +x "$probe"
  fi
  local status=0
  "$probe" 2>/dev/null || status=$?
  [ "$status" -eq 42 ]
}

# The 32-bit loader starts a 64-bit program (in a WOW64 prefix: wineboot, the desktop's explorer)
# through a wine64 in its own folder: the system's.
link_wine64() {
  if [ -d "$sysroot/usr/lib/wine" ] && [ ! -e "$sysroot/usr/lib/wine/wine64" ]; then
    ln -sfn /usr/lib/wine/wine64 "$sysroot/usr/lib/wine/wine64"
  fi
}

need_qemu=no
if [ "${TONELATCH_WINE32_MODE:-}" = emulated ] || ! runs_i386_natively; then
  need_qemu=yes
fi
if [ -f "$stamp" ] && { [ $need_qemu = no ] || [ -f "$qemu_stamp" ]; }; then
  link_wine64
  exit 0
fi

# The system's own Debian mirrors, as apt reports them (main and security), so that nothing else
# is asked and no address is written down here.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirror_of() {
  apt-cache policy | awk -v suite="$1/main" '$3 == suite && $2 ~ /^https?:/ {print $2; exit}'
}
main_mirror=$(mirror_of "$codename")
security_mirror=$(mirror_of "$codename-security")
if [ -z "$main_mirror" ]; then
  apt-get update -q </dev/null >/dev/null
  main_mirror=$(mirror_of "$codename")
  security_mirror=$(mirror_of "$codename-security")
fi
if [ -z "$main_mirror" ]; then
  echo "wine32-sysroot: no Debian mirror for $codename found in apt's sources" >&2
  exit 1
fi
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# A private apt state: its own architecture, sources, lists, status (empty: nothing counts as
# installed, so every dependency is fetched) and archive folder.
#   fetch STATE_NAME ARCH SOURCES_TEXT PACKAGE...   leaves the .deb files in STATE/archives
fetch() {
  local state=$dir/apt-$1 arch=$2 sources=$3
  shift 3
  mkdir -p "$state/lists/partial" "$state/archives/partial" "$state/etc/preferences.d" "$state/etc/apt.conf.d"
  : >"$state/status"
  printf '%s\n' "$sources" >"$state/etc/sources.list"
  cat >"$state/apt.conf" <<CONF
APT::Architecture "$arch";
APT::Architectures { "$arch"; };
Dir::State "$state";
Dir::State::Lists "$state/lists";
Dir::State::status "$state/status";
Dir::Cache "$state";
Dir::Cache::archives "$state/archives";
Dir::Etc::SourceList "$state/etc/sources.list";
Dir::Etc::SourceParts "$state/etc/sources.list.d";
Dir::Etc::Preferences "$state/etc/preferences";
Dir::Etc::PreferencesParts "$state/etc/preferences.d";
Dir::Etc::Parts "$state/etc/apt.conf.d";
APT::Install-Recommends "false";
APT::Get::Assume-Yes "true";
CONF
  mkdir -p "$state/etc/sources.list.d"
  APT_CONFIG=$state/apt.conf apt-get update -q </dev/null >"$state/update.log" 2>&1 ||
    { cat "$state/update.log" >&2; return 1; }
  APT_CONFIG=$state/apt.conf apt-get install -q --download-only "$@" </dev/null >"$state/install.log" 2>&1 ||
    { cat "$state/install.log" >&2; return 1; }
}

if [ ! -f "$stamp" ]; then
  echo "wine32-sysroot: fetching Wine $version for i386 into $dir"
  sources="deb [arch=i386 signed-by=$keyring] $main_mirror $codename main
deb [arch=i386 signed-by=$keyring] $main_mirror $codename-updates main"
  if [ -n "$security_mirror" ]; then
    sources+="
deb [arch=i386 signed-by=$keyring] $security_mirror $codename-security main"
  fi
  # The loaders, and what the x11 driver and the sound driver load at run time (the 64-bit Wine
  # has the same from tools/setup.sh).
  fetch i386 i386 "$sources" \
    "wine32=$version" "wine32-preloader=$version" "libwine=$version" \
    libpulse0 libxrender1 libxrandr2 libxcursor1 libxi6 libxinerama1 libxcomposite1 libxfixes3 \
    libdbus-1-3
  rm -rf "$sysroot"
  mkdir -p "$sysroot"
  for deb in "$dir"/apt-i386/archives/*.deb; do
    dpkg -x "$deb" "$sysroot"
  done
  # What the packages' own scripts and the system's dynamic linker would have given it.
  windows_dir=$sysroot/usr/lib/i386-linux-gnu/wine/i386-windows
  cp "$sysroot/usr/i686-w64-mingw32/lib/zlib1.dll" "$windows_dir/zlib1.dll"
  # Wine loads a DLL of its own folder only when it carries Wine's mark in its DOS stub.
  printf 'Wine builtin DLL\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' |
    dd of="$windows_dir/zlib1.dll" bs=1 seek=64 conv=notrunc status=none
  patchelf --set-interpreter "$sysroot/lib/ld-linux.so.2" "$sysroot/usr/lib/wine/wine"
  patchelf --set-interpreter "$sysroot/lib/ld-linux.so.2" "$sysroot/usr/lib/wine/wineserver32"
  # The commands the scripts call by name (wine, wineserver, wineboot, winepath), for the 32-bit
  # Wine; tools/wine-env.sh puts this folder first on PATH.
  mkdir -p "$dir/bin"
  printf '#!/bin/sh\nexec "$WINELOADER" "$@"\n' >"$dir/bin/wine"
  printf '#!/bin/sh\nexec "$WINESERVER" "$@"\n' >"$dir/bin/wineserver"
  for tool in wineboot winepath; do
    printf '#!/bin/sh\nexec "$WINELOADER" %s.exe "$@"\n' "$tool" >"$dir/bin/$tool"
  done
  chmod +x "$dir"/bin/*
  link_wine64
  rm -f "$dir"/ready-*
  touch "$stamp"
fi

if [ $need_qemu = yes ] && [ ! -f "$qemu_stamp" ]; then
  echo "wine32-sysroot: fetching qemu-i386 from $codename-backports into $dir"
  fetch qemu amd64 "deb [arch=amd64 signed-by=$keyring] $main_mirror $codename-backports main" \
    "qemu-user/$codename-backports"
  rm -rf "$dir/qemu"
  mkdir -p "$dir/qemu"
  for deb in "$dir"/apt-qemu/archives/qemu-user_*.deb; do
    dpkg -x "$deb" "$dir/qemu"
  done
  if ! "$dir/qemu/usr/bin/qemu-i386" --version | grep -q 'version [1-9][0-9]\.'; then
    echo "wine32-sysroot: qemu-i386 older than 10 breaks Wine's page-fault handling" >&2
    exit 1
  fi
  touch "$qemu_stamp"
fi
