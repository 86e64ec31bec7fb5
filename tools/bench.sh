#!/usr/bin/env bash
# Installs what is missing, builds the 64-bit benchmark and runs it under Wine with the
# PulseAudio sinks and the policy-configuration stand-in. Prints figures; fails only if it cannot run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset test-x64 >/dev/null
cmake --build --preset test-x64 --target tonelatch_bench lib_bench policyconfig_standin
build=$PWD/build/test-x64
tools/test-fixture.sh up "$build" "$build/tools/policyconfig-standin/PolicyConfigStandIn.dll"
trap 'tools/test-fixture.sh down "$build"' EXIT
echo "== program"
tools/wine-run.sh "$build" "$build/bench/tonelatch_bench.exe"

echo "== library"
data=$build/bench/md5-256mib.bin
[ -f "$data" ] || head -c $((256 << 20)) /dev/urandom >"$data"
cat "$data" >/dev/null # both readers start from a warm page cache
start=$(date +%s.%N)
md5sum "$data" >/dev/null
host=$(python3 -c "print($(date +%s.%N) - $start)")
ours=$(tools/wine-run.sh "$build" "$build/bench/lib_bench.exe" "Z:${data//\//\\}")
echo "$ours"
ours_rate=$(echo "$ours" | sed -n 's/^MD5CheckSum: .* = \([0-9.]*\) MiB\/s.*/\1/p')
python3 -c "print('md5sum (coreutils): 256 MiB in %.3f s = %.1f MiB/s' % ($host, 256 / $host))"
python3 -c "print('MD5CheckSum / md5sum throughput ratio: %.2f' % ($ours_rate / (256 / $host)))"
