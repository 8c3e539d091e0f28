#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in build-release/ (a release build, the
# Install section's folder: the benchmarks are switched on whatever it was configured with) and
# runs them.
#   scripts/bench.sh [OPTION]...                 kelvaro-bench with these options
#   scripts/bench.sh --present-cpu [SECONDS]     bench/present-cpu.sh on that build
#   scripts/bench.sh --first-picture [RUNS]      bench/first-picture.sh on that build
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/deps.sh "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
build=build-release
# The tests' cache entries are on only for the X client that present-cpu.sh drives the window
# with; no test program is built.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKELVARO_BENCH=ON -DKELVARO_TESTS=ON >/dev/null
case "${1:-}" in
  --present-cpu)
    shift
    cmake --build "$build" -j"$(nproc)" --target kelvaro kelvaro_data_file x_window_poke
    exec bench/present-cpu.sh "$build" "$@"
    ;;
  --first-picture)
    shift
    cmake --build "$build" -j"$(nproc)" --target kelvaro kelvaro_data_file x_first_picture
    exec bench/first-picture.sh "$build" "$@"
    ;;
esac
cmake --build "$build" -j"$(nproc)" --target kelvaro-bench
exec "$build/bench/kelvaro-bench" "$@"
