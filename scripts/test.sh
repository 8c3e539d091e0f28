#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# KELVARO_BUILD_DIR and KELVARO_CMAKE_ARGS choose another build (CI adds a sanitizer build).
# The tests and the benchmarks are switched on whatever an earlier command left in the build's
# cache (scripts/play.sh builds without them), and a run of no tests at all is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/deps.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build="${KELVARO_BUILD_DIR:-build}"
# shellcheck disable=SC2086
cmake -S . -B "$build" -DKELVARO_TESTS=ON -DKELVARO_BENCH=ON ${KELVARO_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$(nproc)"
