#!/usr/bin/env bash
# Makes reference data with the host's own tools, for tests to compare the library against
# something we did not write: files of several sizes with their `md5sum`, and texts with their
# `base64` (coreutils).
#   tools/host-reference.sh OUTPUT_DIR
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"
: >empty.bin
printf 'A' >one.bin
# 1 MiB of varied bytes, the same every time.
python3 -c 'import sys; sys.stdout.buffer.write(bytes((i * 7919 + (i >> 8)) & 0xFF for i in range(1 << 20)))' >mib.bin
md5sum empty.bin one.bin mib.bin >md5.txt
# One text per line: the text, a tab, its Base64 code (of the UTF-8 bytes, one line).
: >base64.txt
for text in 'Hello' 'Tonelatch switches the default device' 'ab' 'abc' 'Ünïcödé – “quotes” €' '日本語のテキスト'; do
  printf '%s\t%s\n' "$text" "$(printf '%s' "$text" | base64 -w0)" >>base64.txt
done
