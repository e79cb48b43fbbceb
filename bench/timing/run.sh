#!/usr/bin/env bash
# Timing, start-up and memory of the whole program in the real window: Xvfb at 1920x1080 with
# openbox (full screen needs a window manager), the XTest press helper, and the peer page's own
# packages (installed here, never into web/).
set -uo pipefail
cd "$(dirname "$0")/../.."
if [ ! -x build/corvanta ]; then
  echo "timing: build/corvanta is missing (run make build)"
  exit 1
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i=${#pids[@]}-1; i>=0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

cc -O2 -Wall -o "$work/inject" bench/timing/inject.c -lX11 -lXtst || exit 1

peer=bench/timing/peer
if [ ! -f "$peer/node_modules/.lock-copy" ] || ! cmp -s "$peer/package-lock.json" "$peer/node_modules/.lock-copy"; then
  (cd "$peer" && npm ci --no-audit --no-fund --silent) || exit 1
  cp "$peer/package-lock.json" "$peer/node_modules/.lock-copy"
fi

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
exec 3>&-
export DISPLAY=":$(head -n1 "$work/display")"
mkdir -p "$work/wm-home"
HOME="$work/wm-home" openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done

status=0
node bench/timing/rt.mjs "$work/inject" || status=1
node bench/timing/display.mjs || status=1
node bench/startup/startup.mjs || status=1
node bench/memory/memory.mjs "$work/inject" || status=1
exit $status
