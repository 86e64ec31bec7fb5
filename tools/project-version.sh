#!/usr/bin/env bash
# Prints the version the project declares: project(Tonelatch VERSION x.y.z.w) in CMakeLists.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(Tonelatch VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
if [ -z "$version" ]; then
  echo "project-version: no project(Tonelatch VERSION ...) in CMakeLists.txt" >&2
  exit 1
fi
# The installer and the version resources carry four numbers.
while [ "$(tr -cd . <<<"$version" | wc -c)" -lt 3 ]; do version=$version.0; done
echo "$version"
