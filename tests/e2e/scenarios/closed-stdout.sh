#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# No display, standard output closed, a data file one byte short: exit 100, the file unchanged.
. "$(dirname "$0")/../lib.sh"
head -c $((data_file_bytes - 1)) "$work/run/kelvaro.exe" >"$work/short" && cp "$work/short" "$work/run/kelvaro.exe"
output=" >&-"
start_pane
wait_for_end 5
expect_status 100
cmp -s "$work/short" "$work/run/kelvaro.exe" || fail "the data file was changed"
pass
