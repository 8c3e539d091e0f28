#!/usr/bin/env bash
# Installs what is missing, builds the intro and records a video of it:
#   scripts/video.sh [FILE.mp4, .mkv, .webm or .gif: the extension picks the format] [options]
# FILE defaults to kelvaro.mp4 in the current directory.
set -euo pipefail
out="$(realpath -m "${1:-kelvaro.mp4}")"
[ $# -gt 0 ] && shift
cd "$(dirname "$0")/.."
scripts/deps.sh ffmpeg
# The build scripts/play.sh makes and plays, kelvaro-record beside the intro.
scripts/play.sh --build
cd build && ./kelvaro-record --video "$out" "$@"
echo "Video: $out"
