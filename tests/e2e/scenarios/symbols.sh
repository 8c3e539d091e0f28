#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# No display, a 160x50 true-colour pane: the picture in coloured block cells that change from
# one look to the next on the alternate screen, the cursor hidden; then Escape typed: as the
# window's Escape, on the normal screen with the cursor shown.
. "$(dirname "$0")/../lib.sh"
symbols_pane
start_pane
see_symbols_picture
pane_keys Escape
wait_for_end 90
expect_pane_state "0 1"
expect_status 0
expect_credits_then_prompt
pass
