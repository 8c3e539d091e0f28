#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time from the seed corpus in
# tests/fuzz/corpus; fails on any crash, leak or timeout. Without clang it says so and passes.
#   tests/fuzz/run.sh [SECONDS]     (default 60 per target; KELVARO_FUZZ_BUILD_DIR, KELVARO_FUZZ_JOBS)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
build=${KELVARO_FUZZ_BUILD_DIR:-build-fuzz}
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found, fuzz targets not run"
  exit 0
fi
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELVARO_FUZZ=ON -DKELVARO_TESTS=OFF -DKELVARO_BENCH=OFF >/dev/null
cmake --build "$build" -j"${KELVARO_FUZZ_JOBS:-$(nproc)}" --target asset_block_fuzz png_fuzz
# The longest input of each: the whole asset block and the largest tune trailer, and a little
# more; PNGs up to 32 KiB.
declare -A max_len=([asset_block]=144484 [png]=32768)
for target in asset_block png; do
  # New inputs go to a scratch folder: the committed seeds stay as they are.
  found="$build/fuzz-corpus/$target"
  mkdir -p "$found" "$build/fuzz-artifacts"
  log="$build/fuzz-$target.log"
  echo "fuzz: $target for $seconds s"
  status=0
  "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$build/fuzz-artifacts/$target-" -print_final_stats=1 \
    -max_len="${max_len[$target]}" \
    "$found" "tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    # The sanitizer's report and the name of the saved input are near the end.
    tail -80 "$log"
    echo "fuzz: $target failed (status $status); the input is in $build/fuzz-artifacts/"
    exit 1
  fi
  grep '^stat::' "$log"
done
echo "fuzz: passed"
