#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# The X server ends while the window is open: exit 1 within seconds, one line naming the
# display, the terminal's settings back.
. "$(dirname "$0")/../lib.sh"
start_x
start_pane
wait_for_window
kill "$xvfb_pid"
wait_for_end 5
expect_status 1
expect_on_screen "kelvaro: lost the connection to the X display $display" "no line naming the lost display"
pass
