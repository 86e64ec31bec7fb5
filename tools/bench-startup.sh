#!/usr/bin/env bash
# Start-up and idle memory of the program seen from outside, against the two floors, in turns:
#   tools/bench-startup.sh BUILD_DIR PROGRAM [RUNS]
# BUILD_DIR is a built test tree (its prefix, sound server, startup_probe and minimal_tray; the
# fixture must be up), PROGRAM the program to measure (copied into the build tree, which the
# test prefix maps). Prints the median start-up of each, the ratio to floor 1, the idle memory
# against floor 2, and one traced start: the program's steps and every DLL loaded before its
# icon was added, with the time of each.
# The 32-bit build runs under the 32-bit Wine: call it inside tools/wine32-lane.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
runs=${3:-16}
mkdir -p "$build/bench/startup"
cp "$2" "$build/bench/startup/Tonelatch.exe"
win_path() {
  (source tools/build-arch.sh "$build" && source tools/wine-env.sh "$build/wine/prefix" "$build/wine/runtime" "$build_arch" &&
    cd "$build" && winepath -w "$1" 2>/dev/null </dev/null)
}
trace_dir=$build/bench/startup/traces
rm -rf "$trace_dir" && mkdir -p "$trace_dir"
traces=$(win_path "$trace_dir")
minimal=$(win_path "$build/bench/minimal_tray.exe")
program=$(win_path "$build/bench/startup/Tonelatch.exe")
probe() { tools/wine-run.sh "$build" "$build/bench/startup_probe.exe" "$@" | tr -d '\r'; }
results=$build/bench/startup/results.txt
: >"$results"
# The floors: a program that only adds the same tray icon, and one that also lists the endpoints
# once. startup_probe starts each and times it until its icon's window answers a message (the
# shell has the icon and the program takes clicks; the program's is TonelatchTrayIcon, made
# before its main window); the runs are taken in turns, untraced. Then
# each runs 10 s idle and its resident memory is read, also in turns.
for run in $(seq "$runs"); do
  echo "minimal $(probe MinimalTray 0 "$minimal" --stay)" >>"$results"
  echo "listing $(probe MinimalTray 0 "$minimal" --stay --list-endpoints)" >>"$results"
  echo "program $(probe TonelatchTrayIcon 0 "$program")" >>"$results"
done
for run in 1 2; do
  echo "minimal $(probe MinimalTray 10 "$minimal" --stay | tr '\n' ' ')" >>"$results"
  echo "listing $(probe MinimalTray 10 "$minimal" --stay --list-endpoints | tr '\n' ' ')" >>"$results"
  echo "program $(probe TonelatchTrayIcon 10 "$program" | tr '\n' ' ')" >>"$results"
done
TONELATCH_STARTUP_TRACE="$traces\\minimal.txt" probe MinimalTray 0 "$minimal" --stay --list-endpoints >/dev/null
TONELATCH_STARTUP_TRACE="$traces\\program.txt" probe TonelatchTrayIcon 0 "$program" >/dev/null
python3 - "$results" "$trace_dir" <<'PY'
import re, statistics, sys
results, folder = sys.argv[1], sys.argv[2]
ready, idle = {}, {}
for line in open(results):
    if not line.split():
        continue
    kind = line.split()[0]
    if m := re.search(r"idle RssAnon (\d+) KiB, VmRSS (\d+) KiB", line):
        idle.setdefault(kind, []).append((int(m[1]), int(m[2])))
    elif m := re.search(r"ready ([0-9.]+) ms", line):
        ready.setdefault(kind, []).append(float(m[1]))
if set(ready) != {"minimal", "listing", "program"} or set(idle) != set(ready):
    sys.exit("bench: a start-up probe gave no figure:\n" + open(results).read())
names = {"minimal": "floor 1, icon only", "listing": "floor 2, icon and endpoints listed once",
         "program": "the program"}
median = {kind: statistics.median(times) for kind, times in ready.items()}
runs = len(ready["program"])
print(f"process start to icon in place and messages answered (medians of {runs} runs in turns):")
for kind in ("minimal", "listing", "program"):
    spread = ", ".join(f"{t:.0f}" for t in ready[kind])
    print(f"  {names[kind]:42s} {median[kind]:7.1f} ms   ({spread})")
print(f"program / floor 1 start-up ratio: {median['program'] / median['minimal']:.2f} (aim: 1.05 or less)")
rss = {kind: min(r for r, _ in values) for kind, values in idle.items()}
vm = {kind: min(v for _, v in values) for kind, values in idle.items()}
print("idle memory after 10 s (host RssAnon, VmRSS; the lower of 2 runs in turns):")
for kind in ("minimal", "listing", "program"):
    print(f"  {names[kind]:42s} {rss[kind] / 1024:6.2f} MB  {vm[kind] / 1024:6.2f} MB")
print(f"program - floor 2 (RssAnon): {(rss['program'] - rss['listing']) / 1024:+.2f} MB (aim: +1.5 MB or less)")
def show(name, title):
    steps, dlls, icon = [], [], None
    for line in open(f"{folder}/{name}.txt"):
        ms, step = line.rstrip("\n").split(" ", 1)
        if step.startswith("dll "):
            dlls.append((float(ms), step[4:]))
        else:
            steps.append((float(ms), step))
            if step == "icon added" and icon is None:
                icon = float(ms)
    print(title)
    previous = 0.0
    for ms, step in steps:
        print(f"  {ms:7.1f} ms  (+{ms - previous:6.1f})  {step}")
        previous = ms
    dlls.sort(key=lambda entry: entry[0])  # stable: the loader's order among those before entry
    early = [(ms, dll) for ms, dll in dlls if icon is None or ms <= icon]
    print(f"  DLLs loaded before \"icon added\" ({len(early)}):")
    for ms, dll in early:
        print(f"  {ms:7.1f} ms  {dll}")
show("minimal", "floor 2's start-up (one traced run):")
show("program", "where the program's time goes (one traced run; the icon is in place at \"icon added\"):")
PY
