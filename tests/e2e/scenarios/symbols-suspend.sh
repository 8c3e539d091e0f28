#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# As suspend.sh, with the picture in block cells: the normal screen and the cursor while it is
# stopped, the whole picture again after fg.
. "$(dirname "$0")/../lib.sh"
symbols_pane
start_in_shell
for _ in $(seq 100); do [ "$(pane_state)" = "1 0" ] && break; sleep 0.1; done
expect_pane_state "1 0" "no picture"
sleep 3  # into the animation
stopped() {
  sleep 0.5
  expect_pane_state "0 1" stopped
}
resumed() {
  expect_pane_state "1 0" "after fg"
  # The whole picture again, not only the cells that changed since the stop.
  expect_block_picture "$(pane_capture -e)" "after fg"
}
suspend_resume_escape stopped resumed
wait_for_end 90
expect_pane_state "0 1"
expect_status 0
expect_on_screen "$line1" "no credits after the resumed run"
pass
