#!/usr/bin/env bash
# Installs what is missing, builds the 64-bit benchmark and runs it under Wine with the
# PulseAudio sinks and the policy-configuration stand-in. Prints figures; fails only if it cannot run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset test-x64 >/dev/null
cmake --build --preset test-x64 --target tonelatch_bench lib_bench file_bench net_bench policyconfig_standin Tonelatch minimal_tray startup_probe first_use_probe keep_probe hotkey_bench key_chord \
  audiomodel burst_bench devices_bench
build=$PWD/build/test-x64
# A host path as the sandboxed test prefix sees it (the build tree is its drive B:).
# Run from the build tree, which the prefix maps, so that Wine finds its working folder.
win_path() {
  (source tools/wine-env.sh "$build/wine/prefix" "$build/wine/runtime" && cd "$build" && winepath -w "$1")
}
tools/test-fixture.sh up "$build" "$build/tools/policyconfig-standin/PolicyConfigStandIn.dll"
trap 'tools/test-fixture.sh down "$build"' EXIT
echo "== program"
tools/wine-run.sh "$build" "$build/bench/tonelatch_bench.exe"

echo "== start-up and idle memory, seen from outside, against two floors (64-bit build)"
# tools/bench-startup.sh: the floors (a program that only adds the same tray icon, and one that
# also lists the endpoints once) and the program, started in turns; the program's traced steps
# and the DLLs it loads before its icon is added.
tools/bench-startup.sh "$build" "$build/src/Tonelatch.exe"
results=$build/bench/startup/results.txt
minimal=$(win_path "$build/bench/minimal_tray.exe")
program=$(win_path "$build/src/Tonelatch.exe")
probe() { tools/wine-run.sh "$build" "$build/bench/startup_probe.exe" "$@" | tr -d '\r'; }
echo "what a user meets first, seen from outside (first_use_probe, 3 starts):"
for run in 1 2 3; do
  echo "  $(tools/wine-run.sh "$build" "$build/bench/first_use_probe.exe" "$program" | tr -d '\r')"
done

echo "== process start to the icon's pixels, on Wine's desktop (64-bit build)"
# tools/bench-pixels.sh: floor 1 and the program in turns, each started inside Wine's desktop on
# a virtual display, timed until the taskbar's pixels change.
tools/bench-pixels.sh "$build" "$build/src/Tonelatch.exe" || echo "bench: the pixel figures could not be taken"

echo "== start-up and idle memory of the 32-bit release, under the 32-bit Wine"
# The program users get, against the floors built for 32 bits, in the 32-bit test prefix.
cmake --preset release-x86 >/dev/null
cmake --build --preset release-x86
cmake --preset test-x86 >/dev/null
cmake --build --preset test-x86 --target startup_probe minimal_tray policyconfig_standin
tools/wine32-lane.sh bash -c '
  x86=$1
  tools/test-fixture.sh up "$x86" "$x86/tools/policyconfig-standin/PolicyConfigStandIn.dll" >/dev/null </dev/null
  trap "tools/test-fixture.sh down \"$x86\" >/dev/null 2>&1 </dev/null" EXIT
  tools/bench-startup.sh "$x86" "$2" </dev/null' wine32-lane "$PWD/build/test-x86" "$PWD/build/release-x86/src/Tonelatch.exe" ||
  echo "bench: the 32-bit figures could not be taken"
echo "== process start to the icon's pixels, on Wine's desktop (32-bit release, under the 32-bit Wine)"
tools/wine32-lane.sh tools/bench-pixels.sh "$PWD/build/test-x86" "$PWD/build/release-x86/src/Tonelatch.exe" </dev/null ||
  echo "bench: the 32-bit pixel figures could not be taken"

echo "== both options on: Register for notifications, Disallow changes by others"
# The program with both boxes checked and Speakers kept (its store under the test prefix's
# HKEY_CURRENT_USER): idle memory against floor 2, processor time over 60 s idle (no polling:
# the notification client only wakes it on a change), and the time from another program's change
# of the default to the program's switch-back, 20 times.
keep() { tools/wine-run.sh "$build" "$build/bench/keep_probe.exe" "$@" | tr -d '\r'; }
keep prepare
echo "options $(probe TonelatchMainForm 10 "$program" | tr '\n' ' ')" >>"$results"
echo "watching $(probe MinimalTray 10 "$minimal" --stay --list-endpoints --watch | tr '\n' ' ')" >>"$results"
python3 - "$results" <<'PY'
import re, sys
idle = {}
for line in open(sys.argv[1]):
    if m := re.search(r"idle RssAnon (\d+) KiB", line):
        idle[line.split()[0]] = int(m[1])
mb = lambda kind: idle[kind] / 1024
print(f"idle memory with both options on (RssAnon): {mb('options'):.1f} MB")
print(f"  floor 2 (icon, endpoints listed once) {mb('listing'):.1f} MB: difference {mb('options') - mb('listing'):+.1f} MB (aim: within 2 MB)")
print(f"  floor 3 (floor 2 and one notification client registered) {mb('watching'):.1f} MB: "
      f"difference {mb('options') - mb('watching'):+.1f} MB")
print(f"  the program without the options {mb('program'):.1f} MB: the options cost {mb('options') - mb('program'):+.1f} MB")
PY
keep measure "$program" || true

echo "== both options on, with the model of Windows' audio layer"
# The model (tools/audio-model) in Wine's enumerator's place: one default per role, notifications
# in bursts. The program's processor time over 60 s idle with both options on, then its answer to
# 20 bursts of another program's changes (burst_bench, the window in its own process).
model() { tools/wine-run.sh "$build" "$build/tools/audio-model/audiomodel.exe" "$@"; }
model install
keep measure "$program" 0 0 60 || true
tools/wine-run.sh "$build" "$build/bench/burst_bench.exe" || true

echo "== every option on, with the model: also the communications device, the next device hotkey"
# Processor time over 60 s idle with all four boxes checked, then the time from another program's
# press of Ctrl + Alt + F11 to the last of the three roles set (hotkey_bench, the window in its own
# process); then the idle memory with the hotkey on against the same with it off.
keep set SetCommunicationsDevice 1
keep set NextDeviceHotkey 1
keep measure "$program" 0 0 60 || true
tools/wine-run.sh "$build" "$build/bench/hotkey_bench.exe" "$(win_path "$build/tests/app/key_chord.exe")" || true
model remove
keep clear
echo "hotkey-off $(probe TonelatchMainForm 10 "$program" | tr '\n' ' ')" >>"$results"
keep set NextDeviceHotkey 1
echo "hotkey-on $(probe TonelatchMainForm 10 "$program" | tr '\n' ' ')" >>"$results"
keep clear
python3 - "$results" <<'PY'
import re, sys
idle = {}
for line in open(sys.argv[1]):
    if m := re.search(r"idle RssAnon (\d+) KiB", line):
        idle[line.split()[0]] = int(m[1])
on, off = idle["hotkey-on"] / 1024, idle["hotkey-off"] / 1024
print(f"idle memory (RssAnon) with the next device hotkey on {on:.1f} MB, off {off:.1f} MB: "
      f"difference {on - off:+.2f} MB (aim: 0.1 MB or less)")
PY

echo "== hidden and renamed devices"
# The menu's opening with twenty devices, half of them hidden and renamed, against none hidden;
# then the program's idle memory with every one of Wine's ten endpoints renamed and hidden against
# the same with none.
devices() { tools/wine-run.sh "$build" "$build/bench/devices_bench.exe" "$@" | tr -d '\r'; }
devices menu || true
devices clear
echo "devices-none $(probe TonelatchMainForm 10 "$program" | tr '\n' ' ')" >>"$results"
devices store
echo "devices-ten $(probe TonelatchMainForm 10 "$program" | tr '\n' ' ')" >>"$results"
devices clear
python3 - "$results" <<'PY'
import re, sys
idle = {}
for line in open(sys.argv[1]):
    if m := re.search(r"idle RssAnon (\d+) KiB", line):
        idle[line.split()[0]] = int(m[1])
ten, none = idle["devices-ten"] / 1024, idle["devices-none"] / 1024
print(f"idle memory (RssAnon) with ten devices renamed and hidden {ten:.2f} MB, none {none:.2f} MB: "
      f"difference {ten - none:+.2f} MB (aim: 0.1 MB or less)")
PY

echo "== library"
data=$build/bench/md5-256mib.bin
[ -f "$data" ] || head -c $((256 << 20)) /dev/urandom >"$data"
cat "$data" >/dev/null # both readers start from a warm page cache
start=$(date +%s.%N)
md5sum "$data" >/dev/null
host=$(python3 -c "print($(date +%s.%N) - $start)")
ours=$(tools/wine-run.sh "$build" "$build/bench/lib_bench.exe" "$(win_path "$data")")
echo "$ours"
ours_rate=$(echo "$ours" | sed -n 's/^MD5CheckSum: .* = \([0-9.]*\) MiB\/s.*/\1/p')
python3 -c "print('md5sum (coreutils): 256 MiB in %.3f s = %.1f MiB/s' % ($host, 256 / $host))"
python3 -c "print('MD5CheckSum / md5sum throughput ratio: %.2f' % ($ours_rate / (256 / $host)))"

# coreutils' base64 on the same 16 MiB text that lib_bench codes (letters from the same formula).
text=$build/bench/base64-16mib.txt
code=$build/bench/base64-16mib.b64
python3 -c 'import sys; n = 16 << 20; sys.stdout.buffer.write(bytes(97 + (i * 31 + i // 97) % 26 for i in range(n)))' >"$text"
start=$(date +%s.%N)
base64 -w0 "$text" >"$code"
encode=$(python3 -c "print($(date +%s.%N) - $start)")
start=$(date +%s.%N)
base64 -d "$code" >/dev/null
decode=$(python3 -c "print($(date +%s.%N) - $start)")
encode_rate=$(echo "$ours" | sed -n 's/^Base64EncodeString: .* = \([0-9.]*\) MiB\/s.*/\1/p')
decode_rate=$(echo "$ours" | sed -n 's/^Base64DecodeString: .* = \([0-9.]*\) MiB\/s.*/\1/p')
python3 - "$encode" "$decode" "$encode_rate" "$decode_rate" <<'PY'
import sys
encode, decode, ours_encode, ours_decode = map(float, sys.argv[1:])
code_mib = (16 << 20) * 4 / 3 / (1 << 20)
print('base64 (coreutils): encode 16 MiB at %.1f MiB/s, decode %.1f MiB of code at %.1f MiB/s'
      % (16 / encode, code_mib, code_mib / decode))
print('Base64EncodeString / base64 throughput ratio: %.2f' % (ours_encode / (16 / encode)))
print('Base64DecodeString / base64 -d throughput ratio: %.2f' % (ours_decode / (code_mib / decode)))
PY

echo "== files"
# 50 000 files in 500 folders of 100, two levels deep.
tree=$build/bench/tree-50000
if [ ! -f "$tree/.complete" ]; then
  rm -rf "$tree"
  python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
for top in range(20):
    for sub in range(25):
        folder = os.path.join(root, f"top{top:02}", f"sub{sub:02}")
        os.makedirs(folder)
        for n in range(100):
            open(os.path.join(folder, f"file{n:03}.dat"), "wb").close()
open(os.path.join(root, ".complete"), "wb").close()
PY
fi
find "$tree" -type f >/dev/null # both walks start from a warm cache
start=$(date +%s.%N)
found=$(find "$tree" -type f ! -name '.*' | wc -l)
find_seconds=$(python3 -c "print($(date +%s.%N) - $start)")
ours=$(tools/wine-run.sh "$build" "$build/bench/file_bench.exe" files "$(win_path "$tree")")
echo "$ours"
ours_seconds=$(echo "$ours" | sed -n 's/^Files: .* in \([0-9.]*\) s.*/\1/p')
python3 -c "print('find: %d files in %.3f s' % ($found, $find_seconds))"
python3 -c "print('Files / find time ratio: %.2f (aim: 2 or less)' % ($ours_seconds / $find_seconds))"

data=$build/bench/copy-256mib.bin
copy=$build/bench/copy-256mib.copy
[ -f "$data" ] || head -c $((256 << 20)) /dev/urandom >"$data"
cat "$data" >/dev/null
# Three runs each, taken in turns, each starting with nothing waiting to be written; the medians.
cp_runs=() our_runs=()
for run in 1 2 3; do
  rm -f "$copy" && sync
  start=$(date +%s.%N)
  cp "$data" "$copy"
  cp_runs+=("$(python3 -c "print($(date +%s.%N) - $start)")")
  rm -f "$copy" && sync
  ours=$(tools/wine-run.sh "$build" "$build/bench/file_bench.exe" copy "$(win_path "$data")" "$(win_path "$copy")")
  echo "$ours"
  our_runs+=("$(echo "$ours" | sed -n 's/^CopyFile: .* in \([0-9.]*\) s.*/\1/p')")
done
rm -f "$copy"
python3 - "${cp_runs[@]}" "${our_runs[@]}" <<'PY'
import statistics, sys
values = list(map(float, sys.argv[1:]))
cp, ours = statistics.median(values[:3]), statistics.median(values[3:])
print('cp: 256 MiB in %.3f s = %.1f MiB/s (median of 3)' % (cp, 256 / cp))
print('CopyFile: 256 MiB in %.3f s = %.1f MiB/s (median of 3)' % (ours, 256 / ours))
print('CopyFile / cp throughput ratio: %.2f (aim: 0.9 or more)' % (cp / ours))
PY

echo "== a tree 2,000 levels deep"
# Made by the host (one folder per level, a file at the bottom), copied and deleted by the
# library. Wine looks each level of a path up again, so every call costs time that grows with
# the square of the depth; the figures say how much, and that nothing crashes.
deep=$build/bench/deep
rm -rf "$deep" "$deep-copy"
python3 - "$deep" <<'PY'
import os, sys
os.makedirs(sys.argv[1])
os.chdir(sys.argv[1])
for level in range(2000):
    os.mkdir("d")
    os.chdir("d")
open("bottom.txt", "w").write("bottom")
PY
tools/wine-run.sh "$build" "$build/bench/file_bench.exe" deep "$(win_path "$deep")" || true
rm -rf "$deep" "$deep-copy"

# A wide tree made on the host: 100 folders of 100 files of 512 bytes. CopyFolder against the
# system's xcopy (/e /i /q /h), three runs each in turns, in one process; then what each call a
# file copy makes costs here.
wide=$build/bench/wide-tree
if [ ! -f "$wide.complete" ]; then
  rm -rf "$wide"
  python3 - "$wide" <<'PY'
import os, sys
for folder in range(100):
    path = os.path.join(sys.argv[1], "folder%03d" % folder)
    os.makedirs(path)
    for index in range(100):
        with open(os.path.join(path, "file%03d.dat" % index), "wb") as file:
            file.write(bytes((index * 7 + folder + offset) % 256 for offset in range(512)))
PY
  touch "$wide.complete"
fi
rm -rf "$wide-copy" "$wide-xcopy" "$build/bench/call-costs"
tools/wine-run.sh "$build" "$build/bench/file_bench.exe" wide "$(win_path "$wide")" || true
tools/wine-run.sh "$build" "$build/bench/file_bench.exe" costs "$(win_path "$build/bench/call-costs")" || true
rm -rf "$build/bench/call-costs"

echo "== network"
http=$build/bench/http
tools/http-test-server.sh start "$http"
trap 'tools/http-test-server.sh stop "$http"; tools/test-fixture.sh down "$build"' EXIT
url="http://127.0.0.1:$(cat "$http/port")/large?size=$((256 << 20))"
download=$build/bench/download-256mib.bin
start=$(date +%s.%N)
if command -v curl >/dev/null; then
  reference=curl
  curl -s -o "$download" "$url"
else
  reference=urllib
  python3 -c "import shutil, sys, urllib.request; shutil.copyfileobj(urllib.request.urlopen(sys.argv[1]), open(sys.argv[2], 'wb'), 1 << 20)" "$url" "$download"
fi
reference_seconds=$(python3 -c "print($(date +%s.%N) - $start)")
rm -f "$download"
ours=$(tools/wine-run.sh "$build" "$build/bench/net_bench.exe" "$url" "$(win_path "$download")")
echo "$ours"
rm -f "$download"
ours_rate=$(echo "$ours" | sed -n 's/^DownloadFile: .* = \([0-9.]*\) MiB\/s.*/\1/p')
python3 -c "print('$reference: 256 MiB in %.3f s = %.1f MiB/s' % ($reference_seconds, 256 / $reference_seconds))"
python3 -c "print('DownloadFile / $reference throughput ratio: %.2f (aim: 0.8 or more)' % ($ours_rate / (256 / $reference_seconds)))"
