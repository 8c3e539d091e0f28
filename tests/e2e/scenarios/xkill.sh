#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# Another client kills the window's client, as xkill does: exit 1 at once, one line naming the
# lost display, the terminal's settings back.
. "$(dirname "$0")/../lib.sh"
start_x
start_pane
to_window kill || fail "no window to kill"
wait_for_end 5
expect_status 1
expect_on_screen "kelvaro: lost the connection to the X display $display" "no line naming the lost display"
pass
