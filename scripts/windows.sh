#!/usr/bin/env bash
# Installs what is missing and makes the intro for 64-bit Windows:
# build-windows/kelvaro-windows-VERSION.zip, one kelvaro.exe that carries its own pictures, with
# a README.txt and the licences. Cross-built with mingw-w64; SDL2, libpng, AdPlug and libbinio
# from Debian's source packages, built static once and kept in the build folder. Prints the
# zip's path last.
#   KELVARO_WINDOWS_BUILD_DIR  another build folder (default build-windows)
#   KELVARO_NATIVE_BUILD       a native build to take the tune and kelvaro-pack from (else one is
#                              made inside the Windows build)
#   KELVARO_WINDOWS_CMAKE_ARGS more arguments for the Windows build's configuration
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 0 ]; then
  echo "usage: scripts/windows.sh" >&2
  exit 2
fi

source scripts/packages.sh
scripts/deps.sh "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"

root="$PWD"
build="$(realpath -m "${KELVARO_WINDOWS_BUILD_DIR:-build-windows}")"
mkdir -p "$build"
jobs="$(nproc)"
toolchain="$root/cmake/MingwW64.cmake"

# The native tools compose the tune and pack the pictures into the program.
native="${KELVARO_NATIVE_BUILD:-}"
if [ -z "$native" ]; then
  native="$build/native"
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DKELVARO_TESTS=OFF -DKELVARO_BENCH=OFF \
    >/dev/null
  cmake --build "$native" -j"$jobs" --target kelvaro_intro kelvaro-pack
fi
native="$(realpath "$native")"

# The sources: AdPlug and libbinio at the native build's versions (the tune must sound the
# same), SDL2 at the native one's too, libpng as the release has it.
sources="$build/sources"
version_of() { dpkg-query -W -f='${source:Version}' "$1"; }
adplug_version="$(version_of libadplug-dev)"
binio_version="$(version_of libbinio-dev)"
sdl_version="$(version_of libsdl2-dev)"
adplug_dir="$sources/adplug-${adplug_version%-*}"
binio_dir="$sources/libbinio-${binio_version%-*}"
sdl_dir="$sources/libsdl2-${sdl_version%-*}"
mkdir -p "$sources"
png_dir="$(find "$sources" -maxdepth 1 -type d -name 'libpng1.6-*' | sort | tail -1)"
wanted=()
[ -f "$adplug_dir/src/hsc.cpp" ] || wanted+=("adplug=$adplug_version")
[ -f "$binio_dir/src/binio.h.in" ] || wanted+=("libbinio=$binio_version")
[ -f "$sdl_dir/CMakeLists.txt" ] || wanted+=("libsdl2=$sdl_version")
[ -n "$png_dir" ] || wanted+=(libpng1.6)
if [ ${#wanted[@]} -gt 0 ]; then
  scripts/debian-sources.sh "$build/apt" "$sources" "${wanted[@]}"
  png_dir="$(find "$sources" -maxdepth 1 -type d -name 'libpng1.6-*' | sort | tail -1)"
fi
for file in "$adplug_dir/src/hsc.cpp" "$binio_dir/src/binio.h.in" "$sdl_dir/CMakeLists.txt" \
  "$png_dir/CMakeLists.txt"; do
  [ -f "$file" ] || { echo "windows.sh: $file is missing" >&2; exit 1; }
done

# SDL2 and libpng (on mingw-w64's zlib), static, into one prefix; each built again only when its
# source changes.
prefix="$build/deps/prefix"
build_dependency() {
  local name=$1 source=$2
  shift 2
  local stamp="$prefix/.$name"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$source" ] && return 0
  echo "Building $name for Windows"
  cmake -S "$source" -B "$build/deps/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$build/deps/$name.log"
  cmake --build "$build/deps/$name" -j"$jobs" >>"$build/deps/$name.log"
  cmake --install "$build/deps/$name" >>"$build/deps/$name.log"
  echo "$source" >"$stamp"
}
mkdir -p "$prefix"
build_dependency sdl2 "$sdl_dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
mingw=/usr/x86_64-w64-mingw32
build_dependency libpng "$png_dir" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$mingw/lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw/include"

# shellcheck disable=SC2086
cmake -S windows -B "$build/win" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DKELVARO_NATIVE_BUILD="$native" -DKELVARO_WINDOWS_PREFIX="$prefix" \
  -DKELVARO_ADPLUG_SOURCE="$adplug_dir" -DKELVARO_LIBBINIO_SOURCE="$binio_dir" \
  ${KELVARO_WINDOWS_CMAKE_ARGS:-} >/dev/null
cmake --build "$build/win" -j"$jobs"

# The zip: the one program, a short README.txt (with Windows' line ends) and the licences.
version="$(cat "$build/win/version.txt")"
name="kelvaro-windows-$version"
stage="$build/zip/$name"
rm -rf "$build/zip"
mkdir -p "$stage/licences"
cp "$build/win/kelvaro.exe" "$stage/"
sed -e "s/@VERSION@/$version/" -e 's/$/\r/' packaging/windows/README.txt >"$stage/README.txt"
cp packaging/copyright "$stage/licences/kelvaro.txt"
cp "$sdl_dir/debian/copyright" "$stage/licences/SDL2.txt"
cp "$png_dir/debian/copyright" "$stage/licences/libpng.txt"
cp "$adplug_dir/debian/copyright" "$stage/licences/AdPlug.txt"
cp "$binio_dir/debian/copyright" "$stage/licences/libbinio.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$stage/licences/zlib.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licences/mingw-w64.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime.txt"
zip="$build/$name.zip"
rm -f "$zip"
(cd "$build/zip" && zip -q -r -X "$zip" "$name")
echo "Zip: $zip ($(stat -c %s "$zip") bytes; kelvaro.exe $(stat -c %s "$stage/kelvaro.exe") bytes)"
echo "$zip"
