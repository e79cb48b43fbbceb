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

pids=()
# Ends a process and everything it started, children first.
kill_tree() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do kill_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
cleanup() {
  for ((i=${#pids[@]}-1; i>=0; i--)); do kill_tree "${pids[i]}"; done
}
trap cleanup EXIT INT TERM

tests/e2e/with_display.sh node tests/e2e/run.mjs "$@" &
runner=$!
pids+=($runner)
# The whole suite takes about three minutes here; a hang must not hold CI, a slower machine may.
( sleep 600; echo "e2e: timed out"; kill_tree "$runner" ) &
watchdog=$!
wait "$runner"
status=$?
kill_tree "$watchdog"
exit $status
