#!/usr/bin/env bash
# Builds the 32-bit release and everything users and package managers get from it into dist/:
# the installer, the portable zip, SHA256SUMS, and the winget and Scoop manifests
# (tools/make-artifacts.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release-x86 >/dev/null
cmake --build --preset release-x86
rm -rf dist
tools/make-artifacts.sh dist build/release-x86/src/Tonelatch.exe
