#!/usr/bin/env bash
# Installs what is missing, builds the intro and records a video of it:
#   scripts/video.sh [FILE.mp4, .mkv, .webm or .gif: the extension picks the format] [options]
# FILE defaults to kelvaro.mp4 in the current directory.
set -euo pipefail
out="$(realpath -m "${1:-kelvaro.mp4}")"
[ $# -gt 0 ] && shift
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/deps.sh "${BUILD_PACKAGES[@]}" ffmpeg
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKELVARO_BENCH=OFF -DKELVARO_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
cd build && ./kelvaro-record --video "$out" "$@"
echo "Video: $out"
