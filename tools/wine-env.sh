# Sourced: the environment every Wine process of ours runs in.
#   source tools/wine-env.sh PREFIX_DIR RUNTIME_DIR [x64|x86]
# PREFIX_DIR is the Wine prefix (inside the build tree), RUNTIME_DIR the private folder where our
# PulseAudio server keeps its socket. The architecture is the third argument, else
# TONELATCH_ARCH, else x64: the system's 64-bit Wine. x86 is the private 32-bit Wine of
# tools/wine32-sysroot.sh (its commands first on PATH); where the kernel runs no 32-bit code it
# works only inside tools/wine32-lane.sh, which runs it through qemu-i386.
# With x86, TONELATCH_WINE32_PREFIX says which Windows the 32-bit programs run on: win32 (the
# default) a 32-bit one; wow64 a 64-bit one, as WOW64 runs them there: a win64 prefix served by
# the system's 64-bit wineserver, its 32-bit programs started by the private 32-bit loader (never
# by wine64, whose own wow64 mode is experimental in Wine 8), which starts the prefix's 64-bit
# processes through the wine64 beside it (tools/wine32-sysroot.sh links it there).
export WINEPREFIX="$1"
export XDG_RUNTIME_DIR="$2"
tonelatch_arch=${3:-${TONELATCH_ARCH:-x64}}
if [ "$tonelatch_arch" = x86 ]; then
  tonelatch_wine32=${TONELATCH_WINE32_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/wine32}
  export WINELOADER="$tonelatch_wine32/sysroot/usr/lib/wine/wine"
  case ${TONELATCH_WINE32_PREFIX:-win32} in
  wow64)
    export WINEARCH=win64
    export WINESERVER=/usr/lib/wine/wineserver64
    ;;
  win32)
    export WINEARCH=win32
    export WINESERVER="$tonelatch_wine32/sysroot/usr/lib/wine/wineserver32"
    ;;
  *)
    echo "wine-env: TONELATCH_WINE32_PREFIX is win32 or wow64, not $TONELATCH_WINE32_PREFIX" >&2
    return 2
    ;;
  esac
  # libpulse keeps its private libraries in a folder of its own.
  export LD_LIBRARY_PATH="$tonelatch_wine32/sysroot/lib/i386-linux-gnu:$tonelatch_wine32/sysroot/usr/lib/i386-linux-gnu:$tonelatch_wine32/sysroot/usr/lib/i386-linux-gnu/pulseaudio"
  case ":$PATH:" in
  *":$tonelatch_wine32/bin:"*) ;;
  *) export PATH="$tonelatch_wine32/bin:$PATH" ;;
  esac
else
  export WINEARCH=win64
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine finds the sound server through the runtime folder; no cookie is needed for our own server.
export PULSE_SERVER="unix:$2/pulse/native"
unset PULSE_COOKIE
# The audio model's way to the sound server, in the test prefix (tools/test-fixture.sh).
export TONELATCH_PACTL='B:\wine\host-tools\pactl-run'
