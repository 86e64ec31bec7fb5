#!/usr/bin/env bash
# Installs what building, running and testing Tonelatch needs on a Debian machine.
# Idempotent: refreshes the package lists once, then installs only what is missing; then makes
# the private 32-bit Wine (tools/wine32-sysroot.sh) when it is not there yet.
set -euo pipefail

packages=(
  cmake ninja-build
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  googletest
  wine wine64 fonts-wine
  libxrender1 libxrandr2 libxcursor1 libxi6 libxinerama1 libxcomposite1 libxfixes3 libdbus-1-3
  pulseaudio pulseaudio-utils
  xvfb x11-apps x11-utils xdotool imagemagick
  python3 procps tzdata
  patchelf
  nsis python3-yaml
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q </dev/null
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi

# The 32-bit Wine that runs the 32-bit build, in a folder of the build tree (nothing of it goes
# into the system).
"$(dirname "$0")/wine32-sysroot.sh"
