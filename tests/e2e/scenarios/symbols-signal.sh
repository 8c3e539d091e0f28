#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# The picture in block cells, as in symbols.sh, then the signal ARG (term, or quit, whose
# default action ends it): ended by it (exit 128 + signal), the normal screen and the cursor
# back, the terminal's settings back.
. "$(dirname "$0")/../lib.sh"
scenario=symbols-$1
symbols_pane
start_pane
see_symbols_picture
kill -"${1^^}" "$pid"
wait_for_end 5
expect_pane_state "0 1"
expect_ended_by "$1"
pass
