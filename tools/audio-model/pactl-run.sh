#!/bin/sh
# pactl for the model's control program under Wine. Wine starts a Unix program for a Windows one
# but hands back neither its output nor its end, so the output goes to a file beside this script,
# which appears whole once pactl is done:  pactl-run.sh TOKEN PACTL_ARGUMENTS...  ->  TOKEN.out
dir=$(dirname "$0")
token=$1
shift
/usr/bin/pactl "$@" >"$dir/$token.tmp" 2>&1
mv -f "$dir/$token.tmp" "$dir/$token.out"
