#!/usr/bin/env bash
# End-to-end tests of the real program: Xvfb, openbox, then the Node cases under WebKitWebDriver.
# Usage: tests/e2e/run.sh [text]   runs only the cases whose name contains the text.
set -uo pipefail
cd "$(dirname "$0")/../.."

if [ ! -x build/corvanta ]; then
  echo "e2e: build/corvanta is missing (run make build)"
  echo "0 passed, 1 failed"
  exit 1
fi

work=$(mktemp -d)
pids=()
# Ends a process and everything it started, children first.
kill_tree() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do kill_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
cleanup() {
  for ((i=${#pids[@]}-1; i>=0; i--)); do kill_tree "${pids[i]}"; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
exec 3>&-
if [ ! -s "$work/display" ]; then
  echo "e2e: Xvfb did not start"; cat "$work/xvfb.log"
  echo "0 passed, 1 failed"
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

# Without a window manager GTK's full screen, maximise and minimise do nothing.
mkdir -p "$work/wm-home"
HOME="$work/wm-home" openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done

node tests/e2e/run.mjs "$@" &
runner=$!
pids+=($runner)
# The whole suite stays well under five minutes; a hang must not hold CI.
( sleep 270; echo "e2e: timed out"; kill_tree "$runner" ) &
watchdog=$!
wait "$runner"
status=$?
kill_tree "$watchdog"
exit $status
