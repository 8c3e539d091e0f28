#!/usr/bin/env bash
# How soon the intro shows its first picture: the time from exec to its first drawing in the
# window, under its own Xvfb (no window manager), over RUNS runs each with SDL's default
# renderer and with SDL_RENDER_DRIVER=software; the median and the worst.
# Usage: bench/first-picture.sh [BUILD_DIR] [RUNS]   (default: build, 10)
set -euo pipefail
. "$(dirname "$0")/xvfb_bench.sh"
build=${1:-build}
runs=${2:-10}
kelvaro=$(find "$build" -name kelvaro -type f -perm -u+x -print -quit)
probe=$(find "$build" -name x_first_picture -type f -perm -u+x -print -quit)
[ -n "$kelvaro" ] && [ -n "$probe" ] && [ -f "$build/kelvaro.exe" ] || {
  echo "first-picture: no kelvaro, x_first_picture and kelvaro.exe in $build (build it first)" >&2
  exit 2
}
kelvaro=$(realpath "$kelvaro") probe=$(realpath "$probe")
bench_on_xvfb first-picture "$build"
cd "$work"
echo "default renderer:"
env -u SDL_RENDER_DRIVER "$probe" "$runs" "$kelvaro" </dev/null 2>/dev/null | tail -1
echo "SDL_RENDER_DRIVER=software:"
SDL_RENDER_DRIVER=software "$probe" "$runs" "$kelvaro" </dev/null 2>/dev/null | tail -1
