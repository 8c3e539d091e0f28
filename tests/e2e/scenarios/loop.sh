#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# --loop --escape-after 0 with no display: the credits, then the intro again from a cleared
# terminal, the credits a second time, and a key typed in the pause after them ends it with
# exit 0, the terminal's settings back.
. "$(dirname "$0")/../lib.sh"
args=" --loop --escape-after 0"
start_pane
credits_shown() { pane_capture | grep -qF "$line2"; }
wait_until() {
  for _ in $(seq $(($2 * 10))); do "$1" && return 0; sleep 0.1; done
  return 1
}
credits_gone() { ! credits_shown; }
wait_until credits_shown 60 || fail "no credits after the first play"
wait_until credits_gone 30 || fail "the intro did not start again after the credits"
[ ! -s "$work/status" ] || fail "it ended after one play, status $(cat "$work/status")"
wait_until credits_shown 60 || fail "no credits after the second play"
pane_keys x
wait_for_end 10
expect_status 0
expect_credits_then_prompt
pass
