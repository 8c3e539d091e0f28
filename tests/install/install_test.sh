#!/usr/bin/env bash
# The install as a user meets it: `cmake --install` into a DESTDIR staging tree, then the
# installed programs run from directories of their own, finding (or not) their data file.
#   install_test.sh BUILD_DIR LAYOUT   (LAYOUT: tests/support's data_layout)
set -euo pipefail
build="$(realpath "$1")"
eval "$("$2")"  # asset_offset and the other numbers of the data file's layout
unset KELVARO_DATA
work="$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-install-XXXXXX")"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
usr="$work/stage/usr"

# What the install lays out, and what it leaves in the build.
expected=(
  bin/kelvaro bin/kelvaro-record bin/kelvaro-pack
  share/kelvaro/kelvaro.exe
  share/man/man1/kelvaro.1.gz share/man/man1/kelvaro-record.1.gz share/man/man1/kelvaro-pack.1.gz
  share/applications/kelvaro.desktop
  share/doc/kelvaro/README.md share/doc/kelvaro/NOT-BUGS.md share/doc/kelvaro/copyright
  share/doc/kelvaro/changelog.gz)
for size in 16 22 24 32 48 64 128; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/kelvaro.png")
done
for file in "${expected[@]}"; do
  [ -f "$usr/$file" ] || fail "the install lacks $file"
done
for tool in hsc-compose kelvaro-artgen music-render kelvaro-icon; do
  [ ! -e "$usr/bin/$tool" ] || fail "the developer tool $tool was installed"
done
for size in 16 22 24 32 48 64 128; do
  cmp -s "$build/icons/kelvaro-$size.png" "$usr/share/icons/hicolor/${size}x${size}/apps/kelvaro.png" ||
    fail "the ${size}x${size} icon is not the one the build scaled to that size"
done
gzip -t "$usr"/share/man/man1/*.gz || fail "a man page is not a valid gzip file"
# Every option a program's --help names, its man page describes too.
for program in kelvaro kelvaro-record kelvaro-pack; do
  page="$(gzip -dc "$usr/share/man/man1/$program.1.gz")"
  for option in $("$usr/bin/$program" --help 2>&1 | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" <<<"$page" || fail "$program --help names $option, its man page does not"
  done
done

# The menu entry starts an installed program, in a terminal (where the credits go), with an icon
# the install put into the theme.
entry="$usr/share/applications/kelvaro.desktop"
command="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
[ -n "$command" ] && [ -x "$usr/bin/$command" ] ||
  fail "the menu entry starts '$command', which is not an installed program"
icon="$(sed -n 's/^Icon=//p' "$entry")"
[ -n "$icon" ] && [ -f "$usr/share/icons/hicolor/48x48/apps/$icon.png" ] ||
  fail "the menu entry's icon '$icon' is not in the hicolor theme"
grep -qx "Terminal=true" "$entry" || fail "the menu entry does not open a terminal"

# The installed copy is read-only: it must be opened for reading, never as the current
# directory's file is (a read-only one there fails with error 5).
chmod a-w "$usr/share/kelvaro/kelvaro.exe"

# One run of the installed recorder: expect_run MESSAGE STATUS STDOUT DIR [VAR=VALUE...]
expect_run() {
  local message="$1" status="$2" stdout="$3" dir="$4"
  shift 4
  local got_status=0 got_stdout
  got_stdout="$(cd "$dir" && env "$@" "$recorder" --escape-at pre 2>/dev/null)" || got_status=$?
  [ "$got_status" -eq "$status" ] || fail "$message: exit status $got_status, wanted $status"
  [ "$got_stdout" = "$stdout" ] || fail "$message: standard output '$got_stdout', wanted '$stdout'"
}
# A whole run writes nothing on standard output; a failed one its failure report alone.
played=""
missing=$'Runtime error 002 at 0001:0015.\r'
recorder="$usr/bin/kelvaro-record"

mkdir "$work/empty" "$work/own" "$work/elsewhere"
# A data file cut short at the block: it fails with 100, which shows it was the one taken.
head -c "$asset_offset" "$usr/share/kelvaro/kelvaro.exe" >"$work/own/kelvaro.exe"
cp "$usr/share/kelvaro/kelvaro.exe" "$work/elsewhere/board.exe"

expect_run "an empty directory plays the installed data file" 0 "$played" "$work/empty"
expect_run "kelvaro.exe in the current directory comes first" 100 \
  $'Runtime error 100 at 0001:0058.\r' "$work/own"
expect_run "KELVARO_DATA naming a missing file" 2 "$missing" "$work/empty" \
  KELVARO_DATA="$work/none.exe"
expect_run "KELVARO_DATA wins over the current directory" 0 "$played" "$work/own" \
  KELVARO_DATA="$work/elsewhere/board.exe"
expect_run "an empty KELVARO_DATA counts as unset" 0 "$played" "$work/empty" KELVARO_DATA=

# The whole prefix moved elsewhere still finds its own data file.
mv "$work/stage/usr" "$work/moved"
recorder="$work/moved/bin/kelvaro-record"
expect_run "a moved prefix finds its data file" 0 "$played" "$work/empty"
help="$("$work/moved/bin/kelvaro" --help)"
grep -qF "$work/moved/share/kelvaro/kelvaro.exe" <<<"$help" ||
  fail "kelvaro --help does not name the data file the moved program looks for"
for program in kelvaro kelvaro-record kelvaro-pack; do
  [ "$("$work/moved/bin/$program" --version)" = "$program @PROJECT_VERSION@" ] ||
    fail "$program --version does not say $program @PROJECT_VERSION@"
done

# Without the installed copy nothing is found.
chmod u+w "$work/moved/share/kelvaro"
rm -f "$work/moved/share/kelvaro/kelvaro.exe"
expect_run "no data file anywhere" 2 "$missing" "$work/empty"

if [ "$failures" -ne 0 ]; then
  echo "$failures install checks failed"
  exit 1
fi
echo "install checks passed"
