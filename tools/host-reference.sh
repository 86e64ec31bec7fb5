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
# Sizes that do not fill the reader's buffer evenly.
head -c $(((1 << 20) + 1)) /dev/zero | tr '\0' 'z' >mib-plus-one.bin
printf 'abc' >three.bin
head -c 65537 mib.bin >odd-65537.bin
head -c 4095 mib.bin >odd-4095.bin
md5sum empty.bin one.bin mib.bin mib-plus-one.bin three.bin odd-65537.bin odd-4095.bin >md5.txt
# One text per line: the text, a tab, its Base64 code (of the UTF-8 bytes, one line).
: >base64.txt
for text in 'Hello' 'Tonelatch switches the default device' 'ab' 'abc' 'Ünïcödé – “quotes” €' '日本語のテキスト'; do
  printf '%s\t%s\n' "$text" "$(printf '%s' "$text" | base64 -w0)" >>base64.txt
done
# Random bytes and random texts (UTF-8) of many lengths with their Base64 code, the same every time.
mkdir -p random
python3 - <<'PY'
import random
rng = random.Random(20261215)
lengths = list(range(0, 41)) + [1000, 4097, 65539]
for n in lengths:
    open(f"random/bytes-{n}.bin", "wb").write(bytes(rng.randrange(256) for _ in range(n)))
    text = "".join(chr(rng.choice([rng.randrange(0x20, 0x7F), rng.randrange(0xA0, 0x800),
                                   rng.randrange(0x800, 0xD800), rng.randrange(0x10000, 0x10FFFF)]))
                   for _ in range(n))
    open(f"random/text-{n}.txt", "wb").write(text.encode("utf-8"))
PY
for f in random/*.bin random/*.txt; do
  base64 -w0 "$f" >"$f.b64"
done
