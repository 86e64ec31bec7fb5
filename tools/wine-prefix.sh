#!/usr/bin/env bash
# Creates the Wine prefix once and sets its graphics driver.
#   tools/wine-prefix.sh PREFIX_DIR RUNTIME_DIR null|x11 [STANDIN_DLL]
# The architecture is TONELATCH_ARCH's, and for x86 the kind of Windows TONELATCH_WINE32_PREFIX's
# (tools/wine-env.sh).
# "null" lets windows, menus and dialogs work with no display (tests); "x11" draws on $DISPLAY.
# With STANDIN_DLL the policy-configuration stand-in is registered in the prefix.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1 runtime=$2 graphics=$3 standin=${4:-}
source "$here/wine-env.sh" "$prefix" "$runtime"
mkdir -p "$(dirname "$prefix")"

exec 9>"$prefix.lock"
flock 9
if [ ! -f "$prefix/system.reg" ]; then
  echo "wine-prefix: creating $prefix"
  if [ "$graphics" = null ] && [ "$tonelatch_arch" = x86 ]; then
    # The 32-bit Wine's desktop process, which wineboot starts, reads the driver before any
    # "reg add" could set it: the prefix starts with it.
    mkdir -p "$prefix"
    printf 'WINE REGISTRY Version 2\n#arch=%s\n\n[Software\\\\Wine\\\\Drivers]\n"Graphics"="null"\n' \
      "$WINEARCH" >"$prefix/user.reg"
  fi
  if [ "$tonelatch_arch" = x86 ] && [ "$WINEARCH" = win64 ]; then
    # A WOW64 prefix: the system's wine64 makes it, and fills syswow64 from the private 32-bit
    # Wine's DLLs.
    WINEDLLPATH="$tonelatch_wine32/sysroot/usr/lib/i386-linux-gnu/wine" /usr/lib/wine/wine64 wineboot -i \
      </dev/null >"$prefix.log" 2>&1 || { cat "$prefix.log"; exit 1; }
  else
    wine wineboot -i </dev/null >"$prefix.log" 2>&1 || { cat "$prefix.log"; exit 1; }
  fi
  wineserver -w
fi
if [ "$graphics" = null ]; then
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
else
  wine reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f </dev/null >/dev/null 2>&1 || true
fi
if [ -n "$standin" ]; then
  "$here/policyconfig-standin/register.sh" "$standin"
fi
exit 0
