#!/usr/bin/env bash
# Keeps what the tests delete, move and copy away from the host's own files. A Wine prefix maps
# Z: to the host's root, a program's current folder (and with it the meaning of a blank folder
# name or "\") to the drive its host folder is on, and the user's Documents, Desktop, ... to the
# host's home. In the test prefix:
#   B:  the build tree, where the test programs and their data are
#   Z:  an empty scratch folder
#   S:  another scratch folder, the current folder of every test program (tools/wine-run.sh)
#   the user folders are plain folders inside the prefix
#   tools/wine-sandbox.sh PREFIX_DIR BUILD_DIR [SCRATCH_DIR]   (a folder beside the prefix unless given)
set -euo pipefail
prefix=$1 build=$2
# Beside the prefix unless given, so that each prefix of a build tree has scratch drives of its own.
scratch=${3:-$(dirname "$prefix")/scratch}
mkdir -p "$scratch/z" "$scratch/current"
# Tests that delete near a drive's root check for this mark before they start.
touch "$scratch/current/tonelatch-scratch-drive"
ln -sfn "$build" "$prefix/dosdevices/b:"
ln -sfn "$scratch/z" "$prefix/dosdevices/z:"
ln -sfn "$scratch/current" "$prefix/dosdevices/s:"
for user in "$prefix"/drive_c/users/*/; do
  for entry in "$user"*; do
    if [ -L "$entry" ]; then
      rm "$entry"
      mkdir "$entry"
    fi
  done
done
