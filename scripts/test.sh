#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# KELVARO_BUILD_DIR and KELVARO_CMAKE_ARGS choose another build (CI adds a sanitizer build).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/deps.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build="${KELVARO_BUILD_DIR:-build}"
# shellcheck disable=SC2086
cmake -S . -B "$build" ${KELVARO_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
