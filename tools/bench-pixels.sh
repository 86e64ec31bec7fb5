#!/usr/bin/env bash
# The time from process start until the program's icon can be seen, against floor 1 (a program
# that only adds the same icon), in turns, on a virtual display inside Wine's desktop at 96 DPI:
#   tools/bench-pixels.sh BUILD_DIR PROGRAM [RUNS]
# BUILD_DIR is a built test tree (its startup_probe, minimal_tray and stand-in); its picture
# prefix draws on the display, which the test prefix cannot. startup_probe --pixels runs inside
# the desktop and watches where the taskbar shows from the program's start to the first change.
# Prints the median of each and their ratio. A 32-bit tree runs under the 32-bit Wine: call it
# inside tools/wine32-lane.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
program=$(realpath "$2")
runs=${3:-16}
source tools/build-arch.sh "$build"
export TONELATCH_ARCH=$build_arch
# Its own display number; the picture prefix is the other picture scripts' too: run one at a time.
source tools/picture-display.sh "$build" 96 80
results=$build/bench/pixels.txt
: >"$results"
minimal=$(winepath -w "$build/bench/minimal_tray.exe" 2>/dev/null </dev/null) ||
  { echo "bench-pixels: winepath could not name the floor for Wine"; exit 1; }
program=$(winepath -w "$program" 2>/dev/null </dev/null) ||
  { echo "bench-pixels: winepath could not name $2 for Wine"; exit 1; }
probe() { # CLASS PROGRAM [ARGUMENTS]
  wine explorer /desktop=TonelatchBench,1024x768 "$build/bench/startup_probe.exe" --pixels "$1" 0 "${@:2}" \
    </dev/null 2>>"$results.errors" | tr -d '\r'
}
: >"$results.errors"
for run in $(seq "$runs"); do
  echo "minimal $(probe MinimalTray "$minimal" --stay | tr '\n' ' ')" >>"$results"
  echo "program $(probe TonelatchTrayIcon "$program" | tr '\n' ' ')" >>"$results"
done
python3 - "$results" <<'PY'
import re, statistics, sys
seen = {}
for line in open(sys.argv[1]):
    if m := re.search(r"pixels ([0-9.]+) ms", line):
        seen.setdefault(line.split()[0], []).append(float(m[1]))
if set(seen) != {"minimal", "program"}:
    sys.exit("bench-pixels: the probe saw no icon appear:\n" + open(sys.argv[1]).read() +
             "".join(line for line in open(sys.argv[1] + ".errors") if "startup_probe" in line))
print(f"process start to the icon's pixels on Wine's desktop (medians of {len(seen['program'])} runs in turns):")
names = {"minimal": "floor 1, icon only", "program": "the program"}
median = {kind: statistics.median(times) for kind, times in seen.items()}
for kind in ("minimal", "program"):
    spread = ", ".join(f"{t:.0f}" for t in seen[kind])
    print(f"  {names[kind]:42s} {median[kind]:7.1f} ms   ({spread})")
print(f"program / floor 1: {median['program'] / median['minimal']:.2f} (aim: 1.05 or less)")
tried = {kind: sum(1 for line in open(sys.argv[1]) if line.split()[:1] == [kind]) for kind in names}
for kind in names:
    if len(seen[kind]) < tried[kind]:
        print(f"  {names[kind]}: {tried[kind] - len(seen[kind])} of {tried[kind]} runs saw no change (left out)")
PY
