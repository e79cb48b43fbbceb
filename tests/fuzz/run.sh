#!/usr/bin/env bash
# Fuzzes the command dispatcher's argument reading for SECONDS (default 60).
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVANTA_FUZZ=ON -DCORVANTA_GTK=OFF -DCORVANTA_BENCH=OFF -DCORVANTA_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "${FUZZ_JOBS:-8}" --target dispatch_fuzz >/dev/null

# The committed seeds stay untouched; new inputs go to the build folder's corpus.
corpus="$build/fuzz-corpus"
mkdir -p "$corpus" "$build/fuzz-artifacts"
echo "fuzz: dispatch_fuzz for ${seconds}s"
"$build/dispatch_fuzz" -max_total_time="$seconds" -print_final_stats=1 -timeout=20 \
  -dict=tests/fuzz/args.dict -artifact_prefix="$build/fuzz-artifacts/" "$corpus" tests/fuzz/seeds 2> "$build/fuzz.log" || {
  tail -n 60 "$build/fuzz.log"
  echo "fuzz: FAILED (log: $build/fuzz.log)"
  exit 1
}
grep -E '^stat::number_of_executed_units' "$build/fuzz.log" || true
echo "fuzz: ok"
