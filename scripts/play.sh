#!/usr/bin/env bash
# Installs what is missing, builds the intro and plays it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/deps.sh "${BUILD_PACKAGES[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKELVARO_BENCH=OFF -DKELVARO_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
cd build && exec ./src/kelvaro
