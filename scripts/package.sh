#!/usr/bin/env bash
# Installs what is missing and makes the Debian package build-package/kelvaro_VERSION_ARCH.deb:
# a release build with Debian's hardening flags, laid out by `cmake --install` under /usr, its
# Depends line worked out by dpkg-shlibdeps. Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/deps.sh "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
build=build-package
# The flags Debian builds its own packages with (fortify, stack protector, relro, now, PIE).
CPPFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
LDFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DKELVARO_TESTS=OFF -DKELVARO_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/kelvaro_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/kelvaro_*.deb
