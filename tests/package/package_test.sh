#!/usr/bin/env bash
# The Debian package as a user meets it: made by scripts/package.sh, its control fields and
# files checked, lintian without errors, installed with apt-get, run, read and removed again.
# Installs into the system: CI runs it as root (sudo otherwise).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/packages.sh
scripts/deps.sh "${PACKAGE_CHECK_PACKAGES[@]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

deb="$(scripts/package.sh | tail -1)"
version="$(sed -n 's/^project(kelvaro VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
arch="$(dpkg --print-architecture)"
[ "$deb" = "build-package/kelvaro_${version}_${arch}.deb" ] || fail "the package is named $deb"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kelvaro ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), wanted $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = misc ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# The libraries, and the console font that text mode is drawn in.
for library in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16 libimagequant0 libadplug libchafa0 \
  console-setup-linux; do
  field Depends | grep -q "$library" || fail "Depends lacks $library: $(field Depends)"
done
[ "$(field Description | wc -l)" -gt 3 ] || fail "the description has no long part"

# Files: what the install lays out, all root's, the man pages compressed.
listing="$(dpkg-deb -c "$deb")"
for file in usr/bin/kelvaro usr/bin/kelvaro-record usr/bin/kelvaro-pack \
  usr/share/kelvaro/kelvaro.exe usr/share/applications/kelvaro.desktop \
  usr/share/man/man1/kelvaro.1.gz usr/share/man/man1/kelvaro-record.1.gz \
  usr/share/man/man1/kelvaro-pack.1.gz usr/share/icons/hicolor/48x48/apps/kelvaro.png \
  usr/share/doc/kelvaro/copyright usr/share/doc/kelvaro/changelog.gz \
  usr/share/doc/kelvaro/NOT-BUGS.md usr/share/doc/kelvaro/README.md; do
  grep -q " \./$file\$" <<<"$listing" || fail "the package lacks /$file"
done
if grep -qE "hsc-compose|kelvaro-artgen|music-render|kelvaro-icon|\.1\$" <<<"$listing"; then
  fail "a developer tool or an uncompressed man page is in the package"
fi
if awk '{print $2}' <<<"$listing" | grep -qv '^root/root$'; then fail "a file not owned by root"; fi

# lintian: errors fail the test; what else it says is shown.
lintian --fail-on error "$deb" || fail "lintian reports errors"

# Installed as a user would, run, read, and removed.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >/dev/null ||
  fail "apt-get install ./$deb"
help="$(kelvaro --help)" || fail "kelvaro --help failed"
grep -qF "/usr/share/kelvaro/kelvaro.exe" <<<"$help" ||
  fail "kelvaro --help does not name the installed data file"
[ "$(kelvaro --version)" = "kelvaro $version" ] || fail "kelvaro --version: $(kelvaro --version)"
for page in kelvaro kelvaro-record kelvaro-pack; do
  [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || fail "man -w $page"
  warnings="$(MANWIDTH=80 man --warnings "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man $page warns: $warnings"
done
desktop-file-validate /usr/share/applications/kelvaro.desktop || fail "desktop-file-validate"
# A user without rights to the installed files plays it from a directory of their own.
home="$(mktemp -d)"
chmod 777 "$home"
status=0
(cd "$home" && $sudo setpriv --reuid=nobody --regid=nogroup --clear-groups \
  kelvaro-record --escape-at pre --text credits.txt 2>/dev/null) || status=$?
[ "$status" -eq 0 ] || fail "kelvaro-record as nobody: exit status $status"
grep -q "Brannoch BBS" "$home/credits.txt" 2>/dev/null || fail "no credits as nobody"
# The intro itself there, without a display: it plays on until stopped (128+SIGTERM), where a
# data file not found would have ended it at once with status 2.
status=0
out="$(cd "$home" && $sudo setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout --preserve-status -s TERM 2 kelvaro \
  </dev/null 2>/dev/null)" || status=$?
[ "$status" -eq 143 ] || fail "kelvaro as nobody stopped by itself: status $status, output '$out'"
rm -rf "$home"

$sudo env DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq kelvaro >/dev/null ||
  fail "apt-get remove --purge kelvaro"
if dpkg-query -W -f='${Status}' kelvaro 2>/dev/null | grep -q "installed"; then
  fail "kelvaro is still installed"
fi
for path in /usr/bin/kelvaro /usr/share/kelvaro /usr/share/doc/kelvaro \
  /usr/share/applications/kelvaro.desktop /usr/share/man/man1/kelvaro.1.gz; do
  [ ! -e "$path" ] || fail "$path is left after the removal"
done

if [ "$failures" -ne 0 ]; then
  echo "package: $failures checks failed"
  exit 1
fi
echo "package: $deb made, checked, installed, run and removed"
