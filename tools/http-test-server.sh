#!/usr/bin/env bash
# The loopback HTTP server of the network tests, as a ctest fixture:
#   tools/http-test-server.sh start DIR   started in the background; DIR/port holds its port
#   tools/http-test-server.sh stop DIR    stopped again
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
action=$1 dir=$2
case $action in
start)
  "$here/http-test-server.sh" stop "$dir"
  mkdir -p "$dir"
  rm -f "$dir/port"
  # Detached, and holding none of ctest's output pipes.
  setsid python3 "$here/http-test-server.py" "$dir" </dev/null >"$dir/server.log" 2>&1 &
  echo $! >"$dir/pid"
  for _ in $(seq 100); do
    [ -f "$dir/port" ] && exit 0
    sleep 0.1
  done
  echo "http-test-server: no port after 10 s" >&2
  cat "$dir/server.log" >&2
  exit 1
  ;;
stop)
  if [ -f "$dir/pid" ]; then
    kill "$(cat "$dir/pid")" 2>/dev/null || true
    rm -f "$dir/pid"
  fi
  ;;
esac
