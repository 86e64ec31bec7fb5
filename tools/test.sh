#!/usr/bin/env bash
# Installs what is missing, builds the 32-bit release and the 64-bit test build, and runs every
# test of the 64-bit build under Wine. Exit status 0 only when everything built and passed.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh

cmake --preset release-x86 >/dev/null
cmake --build --preset release-x86

cmake --preset test-x64 >/dev/null
cmake --build --preset test-x64

ctest --preset test-x64 "$@"
