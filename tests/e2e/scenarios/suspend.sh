#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# Under an interactive shell: Ctrl-Z stops it with the terminal's settings back, fg makes it raw
# again, Escape typed on the terminal still ends it: exit 0.
. "$(dirname "$0")/../lib.sh"
start_x
start_in_shell
wait_for_window
suspend_resume_escape : :
wait_for_end 90
expect_status 0
expect_on_screen "$line1" "no credits after the resumed run"
pass
