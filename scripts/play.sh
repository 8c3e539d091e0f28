#!/usr/bin/env bash
# Installs what is missing, builds the intro and plays it.
#   scripts/play.sh           build and play
#   scripts/play.sh --build   build only
# KELVARO_CMAKE_ARGS adds options to the build's (CI: warnings as errors).
set -euo pipefail
cd "$(dirname "$0")/.."
play=1
case "${1:-}" in
  --build) play=0 ;;
  "") ;;
  *) echo "usage: scripts/play.sh [--build]" >&2; exit 2 ;;
esac
source scripts/packages.sh
scripts/deps.sh "${BUILD_PACKAGES[@]}"
# shellcheck disable=SC2086
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKELVARO_BENCH=OFF -DKELVARO_TESTS=OFF \
  ${KELVARO_CMAKE_ARGS:-} >/dev/null
cmake --build build -j"$(nproc)"
[ "$play" -eq 1 ] || exit 0
cd build && exec ./src/kelvaro
