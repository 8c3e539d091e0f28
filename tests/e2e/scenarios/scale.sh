#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# --scale 2 and --scale 1: windows of 640x480 and 320x240 whatever the desktop's size, and the
# run goes on as ever (closed: exit 0).
. "$(dirname "$0")/../lib.sh"
start_x
for scale in 2 1; do
  rm -f "$work/status" "$work/pid" "$work/stty.after"
  args=" --scale $scale"
  start_pane
  wait_for_window
  size=$("$poke" kelvaro size) || fail "no window size"
  # The window's unit: the screen's width at 4:3.
  want="$((scale * screen_width))x$((scale * screen_width * 3 / 4))"
  [ "$size" = "$want" ] || fail "--scale $scale: a window of $size, not $want"
  to_window close || fail "no window to close"
  wait_for_end 5
  expect_status 0
  "${tmux[@]}" kill-server 2>/dev/null || true
done
pass
