# Sourced: the architecture of a build tree's Windows programs (x64 or x86), as its configuration
# wrote it, in build_arch; and in build_wine the folder of the tree's Wine prefix, sound server
# and scratch drives. A 32-bit tree runs in a 32-bit Windows (win32) unless
# TONELATCH_WINE32_PREFIX=wow64 asks for 64-bit Windows, which has a folder of its own.
#   source tools/build-arch.sh BUILD_DIR
build_arch=x64
if [ -f "$1/wine-arch" ]; then
  read -r build_arch <"$1/wine-arch"
fi
build_wine=$1/wine
if [ "$build_arch" = x86 ] && [ "${TONELATCH_WINE32_PREFIX:-win32}" = wow64 ]; then
  build_wine=$1/wine-wow64
fi
