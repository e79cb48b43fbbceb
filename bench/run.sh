#!/usr/bin/env bash
# Runs every benchmark program; each prints its own ratios or figures against its target.
set -euo pipefail
build=${1:-build}
status=0
for b in "$build"/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2 || status=1
done
echo "== page start"
bash bench/page_start.sh || status=1
echo "== page_reports"
bash bench/page_reports.sh || status=1
if [ -f web/package.json ] && grep -q '"bench"' web/package.json; then
  (cd web && npm run --silent bench) || status=1
fi
# Benchmarks of the real window, each under a private display.
for b in bench/*.window.mjs; do
  [ -f "$b" ] || continue
  echo "== $(basename "$b")"
  bash tests/e2e/with_display.sh node "$b" || status=1
done
exit $status
