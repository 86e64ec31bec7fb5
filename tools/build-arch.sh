# Sourced: the architecture of a build tree's Windows programs (x64 or x86), as its configuration
# wrote it, in build_arch.
#   source tools/build-arch.sh BUILD_DIR
build_arch=x64
if [ -f "$1/wine-arch" ]; then
  read -r build_arch <"$1/wine-arch"
fi
