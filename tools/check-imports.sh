#!/usr/bin/env bash
# Checks that a Windows executable imports nothing that Windows 7 lacks: only DLLs that Windows 7
# ships, and none of the functions that came with later versions (the list beside this script).
# The functions it loads at first use (its build's delayed imports, cmake/DelayedImports.cmake)
# are checked the same way, from the definitions its build made them from, and so is where each
# of their slots starts out (tools/check-delayed-slots.py).
#   tools/check-imports.sh EXE [DELAYED_IMPORTS_DIR]   (default: the build tree's delayed-imports)
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$exe" ]; then
  echo "check-imports: $exe is missing (tools/test.sh builds the release first)"
  exit 1
fi
objdump=i686-w64-mingw32-objdump
command -v "$objdump" >/dev/null || objdump=x86_64-w64-mingw32-objdump
imports=$("$objdump" -p "$exe" | sed -n '/The Import Tables/,/The Export Tables\|^Sections:/p' |
  awk '/DLL Name:/ {dll = tolower($3); next}
       /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ {print dll, $3}')
if [ -z "$imports" ]; then
  echo "check-imports: no import table read from $exe"
  exit 1
fi
delayed_dir=${2:-$(dirname "$exe")/../delayed-imports}
delayed=""
delayed_dlls=()
if [ -d "$delayed_dir" ]; then
  for def in "$delayed_dir"/*.def; do
    [ -f "$def" ] || continue
    dll=$(awk '/^LIBRARY/ {print tolower($2)}' "$def")
    # Only what the executable itself names: a definition it does not use is no import of it.
    grep -qai "$dll" "$exe" || continue
    delayed_dlls+=("$dll")
    delayed+=$(awk -v dll="$dll" '/^ +[A-Za-z_]/ {sub(/@[0-9]+$/, "", $1); print dll, $1}' "$def")$'\n'
  done
fi
allowed_dlls=" advapi32.dll bcrypt.dll comctl32.dll crypt32.dll dwmapi.dll gdi32.dll iphlpapi.dll
  kernel32.dll mpr.dll msvcrt.dll ole32.dll oleaut32.dll propsys.dll shell32.dll shlwapi.dll user32.dll
  uxtheme.dll version.dll winhttp.dll wininet.dll ws2_32.dll wtsapi32.dll "
status=0
while read -r dll function; do
  if [[ " $(echo $allowed_dlls) " != *" $dll "* ]]; then
    echo "check-imports: $dll ($function) is not a DLL of Windows 7"
    status=1
  fi
  if grep -qx "$function" <(grep -v '^#' "$here/windows7-missing.txt"); then
    echo "check-imports: $dll $function does not exist on Windows 7"
    status=1
  fi
done < <(printf '%s\n%s' "$imports" "$delayed" | grep .)
# And each of them reaches its loader at the first call, not address 0.
if [ ${#delayed_dlls[@]} -gt 0 ]; then
  python3 "$here/check-delayed-slots.py" "$exe" "${delayed_dlls[@]}" || status=1
fi
count=$(wc -l <<<"$imports")
delayed_count=$(grep -c . <<<"$delayed" || true)
[ $status -eq 0 ] && echo "check-imports: $count imports of $(basename "$exe") and $delayed_count loaded at first use, all present on Windows 7"
exit $status
