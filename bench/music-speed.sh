#!/usr/bin/env bash
# The page's music synthesis in wasm under node, the library's emulator beside the synthesiser
# the music module uses, in the same build (bench/music-speed.mjs). Builds the site first
# (scripts/web.sh --build, into KELVARO_WEB_BUILD_DIR or build-web).
# Usage: bench/music-speed.sh [SECONDS [ROUNDS]]   (default: 20 s of the tune, 5 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KELVARO_WEB_BUILD_DIR:-build-web}
scripts/web.sh --build >/dev/null
node bench/music-speed.mjs "$build" "${1:-20}" "${2:-5}"
