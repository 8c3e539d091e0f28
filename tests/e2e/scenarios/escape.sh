#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# Escape to the window: exit 0, the two credit lines in blue and green, what runs next writes on
# row 5 in the terminal's own colours, the terminal's settings back.
. "$(dirname "$0")/../lib.sh"
start_x
start_pane
to_window key Escape || fail "no window to send Escape to"
wait_for_end 90
expect_status 0
expect_credits_then_prompt
pass
