#!/usr/bin/env bash
# What the browser page costs while the intro animates, beside a floor page in the same run
# (a 320x200 picture put into a canvas at 70 Hz and scaled by the browser): the CPU time of all
# of Chromium's processes per second of animation and the presents per second, in headless
# Chromium driven by puppeteer-core; then, at three window sizes, a screenshot of the picture
# held against the canvas's own colours (nearest-neighbour scaling adds none) and its shape.
# Usage: bench/web-cpu.sh [SECONDS [ROUNDS [SHOTS_DIR]]]   (default: 8 s, 3 rounds)
# It builds the site with scripts/web.sh --build when build-web/site is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh chromium
site=${KELVARO_WEB_BUILD_DIR:-build-web}/site
[ -f "$site/kelvaro.wasm" ] || scripts/web.sh --build
npm_dir=build-web/bench-npm
if [ ! -d "$npm_dir/node_modules/puppeteer-core" ]; then
  mkdir -p "$npm_dir"
  cp tests/web/package.json tests/web/package-lock.json "$npm_dir/"
  (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi
[ -z "${3:-}" ] || mkdir -p "$3"
CHROMIUM=${CHROMIUM:-$(command -v chromium)} node bench/web_cpu.mjs "$site" "$npm_dir" "${1:-8}" \
  "${2:-3}" ${3:+"$3"}
