#!/usr/bin/env bash
# Checks that the 32-bit images' exception-unwinding tables (.eh_frame) hold no entry of length
# zero: the unwinder's binary search can land on such an entry instead of the real one starting
# at the same address, and an exception thrown there then ends the program uncaught.
#   tools/check-unwind-tables.sh FILE_OR_FOLDER...   (folders: every .exe and .dll below them)
set -euo pipefail
images=()
for argument in "$@"; do
  if [ -d "$argument" ]; then
    while IFS= read -r -d '' image; do images+=("$image"); done \
      < <(find "$argument" -type f \( -name '*.exe' -o -name '*.dll' \) -print0)
  else
    images+=("$argument")
  fi
done
if [ ${#images[@]} -eq 0 ]; then
  echo "check-unwind-tables: no image to check"
  exit 1
fi
status=0
for image in "${images[@]}"; do
  # Compared as text: "004609e2" would read as a number.
  empty=$(i686-w64-mingw32-objdump --dwarf=frames "$image" 2>/dev/null |
    awk '/ FDE / { split($NF, pc, "="); split(pc[2], range, "\\.\\."); if (range[1] "" == range[2] "") n++ }
         END { print n + 0 }')
  if [ "$empty" -ne 0 ]; then
    echo "check-unwind-tables: $image has $empty unwind entries of length zero"
    status=1
  fi
done
[ $status -eq 0 ] && echo "check-unwind-tables: ${#images[@]} images, no unwind entry of length zero"
exit $status
