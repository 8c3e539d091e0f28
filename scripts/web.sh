#!/usr/bin/env bash
# Installs what is missing, builds the intro for the browser into build-web/site/ and serves it
# on http://127.0.0.1:8000/ (PORT to change).
#   scripts/web.sh           build and serve
#   scripts/web.sh --build   build only
# KELVARO_WEB_BUILD_DIR chooses another build folder; KELVARO_NATIVE_BUILD names a native build
# to take the tune and the data file from (else one is made inside the web build).
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
case "${1:-}" in
  --build) serve=0 ;;
  "") ;;
  *) echo "usage: scripts/web.sh [--build]" >&2; exit 2 ;;
esac

source scripts/packages.sh
scripts/deps.sh "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}"

root="$PWD"
build="$(realpath -m "${KELVARO_WEB_BUILD_DIR:-build-web}")"
mkdir -p "$build"

# The native tools compose the tune and pack the data file.
native="${KELVARO_NATIVE_BUILD:-}"
if [ -z "$native" ]; then
  native="$build/native"
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DKELVARO_TESTS=OFF -DKELVARO_BENCH=OFF \
    >/dev/null
  cmake --build "$native" -j"$(nproc)" --target kelvaro_intro kelvaro_data_file
fi
native="$(realpath "$native")"

# AdPlug and libbinio from Debian's source packages, the same versions as the native build's
# libraries.
sources="$build/sources"
adplug_version="$(dpkg-query -W -f='${source:Version}' libadplug-dev)"
binio_version="$(dpkg-query -W -f='${source:Version}' libbinio-dev)"
adplug_dir="$sources/adplug-${adplug_version%-*}"
binio_dir="$sources/libbinio-${binio_version%-*}"
wanted=()
[ -f "$adplug_dir/src/hsc.cpp" ] || wanted+=("adplug=$adplug_version")
[ -f "$binio_dir/src/binio.h.in" ] || wanted+=("libbinio=$binio_version")
if [ ${#wanted[@]} -gt 0 ]; then
  scripts/debian-sources.sh "$build/apt" "$sources" "${wanted[@]}"
  [ -f "$adplug_dir/src/hsc.cpp" ] && [ -f "$binio_dir/src/binio.h.in" ] ||
    { echo "web.sh: AdPlug or libbinio sources missing in $sources" >&2; exit 1; }
fi

# emcc's linker step runs acorn from Debian's node modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# shellcheck disable=SC2086
emcmake cmake -S web -B "$build/wasm" -DCMAKE_BUILD_TYPE=Release \
  -DKELVARO_NATIVE_BUILD="$native" -DKELVARO_ADPLUG_SOURCE="$adplug_dir" \
  -DKELVARO_LIBBINIO_SOURCE="$binio_dir" \
  -DKELVARO_SITE_DIR="$build/site" ${KELVARO_WEB_CMAKE_ARGS:-} >/dev/null
cmake --build "$build/wasm" -j"$(nproc)"

site="$build/site"
# What a browser downloads when the server compresses: each file gzipped on its own, the
# figures the README leaves to this script.
size=0
for file in "$site"/*; do
  bytes=$(gzip -9c "$file" | wc -c)
  printf '%8d bytes gzipped  %s\n' "$bytes" "${file##*/}"
  size=$((size + bytes))
done
echo "Site: $site ($(((size + 512) / 1024)) KB gzipped, $size bytes)"

[ "$serve" -eq 1 ] || exit 0
cd "$root"
exec node web/serve.mjs "$site" "${PORT:-8000}"
