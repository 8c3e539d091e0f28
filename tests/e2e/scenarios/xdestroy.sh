#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# Another client destroys the window: exit 1 at once, one line naming the display, the
# terminal's settings back.
. "$(dirname "$0")/../lib.sh"
start_x
start_pane
to_window destroy || fail "no window to destroy"
wait_for_end 5
expect_status 1
expect_on_screen "kelvaro: the X display $display" "no line naming the display"
pass
