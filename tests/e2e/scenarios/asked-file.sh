#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# --terminal with standard output a file, where the terminal cannot draw: the window opens after
# all, Escape to it gives exit 0 and the credits as two lines.
. "$(dirname "$0")/../lib.sh"
start_x
args=" --terminal" output=" >'$work/stdout'"
start_pane
to_window key Escape || fail "no window to send Escape to"
wait_for_end 90
expect_status 0
expect_credits_in_stdout
pass
