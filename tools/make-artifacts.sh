#!/usr/bin/env bash
# Builds what users and package managers get from a built Tonelatch.exe, into OUT_DIR:
#   Tonelatch-<version>-setup.exe      the per-user installer (packaging/Tonelatch.nsi)
#   Tonelatch-<version>-portable.zip   the program and a short read-me
#   SHA256SUMS                         of those two
#   winget/                            the three winget manifests, with the real hash
#   scoop/tonelatch.json               a Scoop manifest for the zip
#   tools/make-artifacts.sh OUT_DIR PROGRAM_EXE
# The version is the project's (CMakeLists.txt); makensis refuses a program that says another.
# Download addresses start with TONELATCH_DOWNLOAD_URL (where the release is published).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out=$1 program=$2
version=$("$here/project-version.sh")
mkdir -p "$out"
out=$(cd "$out" && pwd)
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")

setup=Tonelatch-$version-setup.exe
zip=Tonelatch-$version-portable.zip
rm -f "$out/$setup" "$out/$zip" "$out/SHA256SUMS"
rm -rf "$out/winget" "$out/scoop"

makensis -V2 -WX -DPROGRAM="$program" -DOUTFILE="$out/$setup" -DEXPECTED_VERSION="$version" \
  "$root/packaging/Tonelatch.nsi" >"$out/makensis.log" || { cat "$out/makensis.log"; exit 1; }
rm -f "$out/makensis.log"

python3 "$here/make-portable-zip.py" "$out/$zip" "$program" "$root/packaging/portable-readme.txt"
(cd "$out" && sha256sum "$setup" "$zip" >SHA256SUMS)

python3 "$here/make-manifests.py" "$out" "$version" "${TONELATCH_DOWNLOAD_URL:-https://tonelatch.example.com/download/$version}"
echo "make-artifacts: Tonelatch $version in $out"
