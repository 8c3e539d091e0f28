#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# The signal ARG (term, hup, quit, abrt, segv, bus or fpe) while the window is open: ended by it
# (exit 128 + signal), the terminal's settings back.
. "$(dirname "$0")/../lib.sh"
scenario=$1
start_x
start_pane
wait_for_window
kill -"${1^^}" "$pid"
wait_for_end 5
expect_ended_by "$1"
pass
