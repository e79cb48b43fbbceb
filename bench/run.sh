#!/usr/bin/env bash
# Runs every benchmark program; each prints its own ratios or figures against its target.
set -euo pipefail
build=${1:-build}
status=0
echo "machine: $(nproc) cores ($(grep -m1 "model name" /proc/cpuinfo | cut -d: -f2 | sed "s/^ //")), $(free -g | awk '/^Mem:/{print $2}') GiB memory"
for b in "$build"/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2 || status=1
done
echo "== page start"
bash bench/page_start.sh || status=1
echo "== page_reports"
bash bench/page_reports.sh || status=1
echo "== timing, start-up and memory of the whole program"
bash bench/timing/run.sh || status=1
if [ -f web/package.json ] && grep -q '"bench"' web/package.json; then
  (cd web && npm run --silent bench) || status=1
fi
# Benchmarks of the real window, each under a private display.
for b in bench/*.window.mjs; do
  [ -f "$b" ] || continue
  echo "== $(basename "$b")"
  bash tests/e2e/with_display.sh node "$b" || status=1
done
# The real window under Xvfb and openbox: the bridge under load, painting during long commands.
if [ -x "$build/corvanta" ] && [ -x "$build/scale_bench" ]; then
  echo "== window_bench"
  tests/gtk/with_display.sh node bench/window_bench.mjs "$build" || status=1
fi
exit $status
