#!/usr/bin/env bash
# Installs what is missing, builds the 64-bit benchmark and runs it under Wine with the
# PulseAudio sinks and the policy-configuration stand-in. Prints figures; fails only if it cannot run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset test-x64 >/dev/null
cmake --build --preset test-x64 --target tonelatch_bench policyconfig_standin
build=$PWD/build/test-x64
tools/test-fixture.sh up "$build" "$build/tools/policyconfig-standin/PolicyConfigStandIn.dll"
trap 'tools/test-fixture.sh down "$build"' EXIT
tools/wine-run.sh "$build" "$build/bench/tonelatch_bench.exe"
