#!/usr/bin/env bash
# Folder trees with links in them, made with the host's own symbolic links (Wine cannot make one
# itself): Wine shows a link to a folder as a folder with the reparse-point bit.
#   tools/link-trees.sh DIR      makes DIR/walk, DIR/copy, DIR/delete, DIR/shell and DIR/longform,
#                                each beside an outside folder that its links lead to, and
#                                DIR/case/tree and DIR/case/delete: two files whose names differ
#                                only in case, which Wine cannot make itself
#   tools/link-trees.sh --in-prefix BUILD_DIR PATH   the same in the build tree's test prefix
#                                (tools/build-arch.sh), PATH inside it
# Each tree:
#   tree/file.txt
#   tree/sub/inner.txt
#   tree/sub/out   -> ../../outside    (a link out of the tree)
#   tree/sub/void  -> ../../outside/empty
#   tree/back      -> sub              (a link back into the tree)
#   outside/keep.txt
#   outside/empty/
set -euo pipefail
if [ "$1" = --in-prefix ]; then
  source "$(dirname "$0")/build-arch.sh" "$2"
  root=$build_wine/prefix/$3
else
  root=$1
fi
rm -rf "$root"
for name in walk copy delete shell longform; do
  base=$root/$name
  mkdir -p "$base/tree/sub" "$base/outside/empty"
  printf 'file' >"$base/tree/file.txt"
  printf 'inner' >"$base/tree/sub/inner.txt"
  printf 'keep' >"$base/outside/keep.txt"
  ln -s ../../outside "$base/tree/sub/out"
  ln -s ../../outside/empty "$base/tree/sub/void"
  ln -s sub "$base/tree/back"
done
mkdir -p "$root/case/tree"
printf 'upper' >"$root/case/tree/Name.txt"
printf 'lower' >"$root/case/tree/name.txt"
mkdir -p "$root/case/delete"
printf 'upper' >"$root/case/delete/Case.txt"
printf 'lower' >"$root/case/delete/case.txt"
