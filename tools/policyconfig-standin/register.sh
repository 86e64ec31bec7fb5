#!/usr/bin/env bash
# Registers the policy-configuration stand-in in the current Wine prefix (WINEPREFIX set by the
# caller), under the class identifier of the system's object.
#   register.sh PATH_TO_DLL     register
#   register.sh --remove        remove the registration
set -euo pipefail
key='HKLM\Software\Classes\CLSID\{870AF99C-171D-4F9E-AF0D-E63DF40C2BC9}'
if [ "$1" = --remove ]; then
  wine reg delete "$key" /f </dev/null >/dev/null 2>&1 || true
  exit 0
fi
dll=$(winepath -w "$1" 2>/dev/null)
wine reg add "$key" /ve /d "Tonelatch policy-configuration stand-in" /f </dev/null >/dev/null 2>&1
wine reg add "$key\\InprocServer32" /ve /d "$dll" /f </dev/null >/dev/null 2>&1
wine reg add "$key\\InprocServer32" /v ThreadingModel /d Apartment /f </dev/null >/dev/null 2>&1
