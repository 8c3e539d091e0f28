#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# The window's close button: exit 0 at once, no credits, the terminal's settings back.
. "$(dirname "$0")/../lib.sh"
start_x
start_pane
to_window close || fail "no window to close"
wait_for_end 5
expect_status 0
if grep -qF "$line1" <<<"$plain"; then fail "the credits ran after the close"; fi
pass
