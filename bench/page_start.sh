#!/usr/bin/env bash
# Runs bench/page_start.mjs under a private Xvfb display.
set -uo pipefail
cd "$(dirname "$0")/.."
if [ ! -x build/corvanta ] || [ ! -f web/dist/index.html ]; then
  echo "page start: build/corvanta or web/dist is missing (run make build)"
  exit 1
fi
work=$(mktemp -d)
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
exec 3>&-
DISPLAY=":$(head -n1 "$work/display")" node bench/page_start.mjs
