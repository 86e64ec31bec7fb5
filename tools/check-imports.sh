#!/usr/bin/env bash
# Checks that a Windows executable imports nothing that Windows 7 lacks: only DLLs that Windows 7
# ships, and none of the functions that came with later versions (the list beside this script).
#   tools/check-imports.sh EXE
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
done <<<"$imports"
count=$(wc -l <<<"$imports")
[ $status -eq 0 ] && echo "check-imports: $count imports of $(basename "$exe"), all present on Windows 7"
exit $status
