#!/usr/bin/env bash
# Folder trees with links in them, made with the host's own symbolic links (Wine cannot make one
# itself): Wine shows a link to a folder as a folder with the reparse-point bit.
#   tools/link-trees.sh DIR      makes DIR/walk, DIR/copy and DIR/delete, each beside an outside
#                                folder that its links lead to
# Each tree:
#   tree/file.txt
#   tree/sub/inner.txt
#   tree/sub/out   -> ../../outside    (a link out of the tree)
#   tree/back      -> sub              (a link back into the tree)
#   outside/keep.txt
set -euo pipefail
root=$1
rm -rf "$root"
for name in walk copy delete; do
  base=$root/$name
  mkdir -p "$base/tree/sub" "$base/outside"
  printf 'file' >"$base/tree/file.txt"
  printf 'inner' >"$base/tree/sub/inner.txt"
  printf 'keep' >"$base/outside/keep.txt"
  ln -s ../../outside "$base/tree/sub/out"
  ln -s sub "$base/tree/back"
done
