#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# M to the window while the tune plays on SDL's disk audio driver: what the device got before
# the press has sound in it, and from shortly after it on only silence; the animation goes on
# (M is the window's, not the intro's) until Escape, then the credits and exit 0.
. "$(dirname "$0")/../lib.sh"
start_x
sound=$work/sound.raw
display_env="$display_env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$sound"
start_pane
wait_for_window
sleep 3 # the fade-in, with the tune
before=$(stat -c %s "$sound")
to_window key m || fail "no window to send M to"
sleep 1
after=$(stat -c %s "$sound")
sleep 1
[ ! -s "$work/status" ] || fail "M ended the intro"
to_window key Escape || fail "the window went after M"
wait_for_end 90
expect_status 0
expect_credits_then_prompt
total=$(stat -c %s "$sound")
[ "$after" -lt "$total" ] || fail "the device stopped taking sound"
zeros() { head -c "$2" "$sound" | tail -c +"$(($1 + 1))" | tr -d '\0' | wc -c; }
[ "$(zeros 0 "$before")" -gt 0 ] || fail "no sound in the $before bytes before M"
[ "$(zeros "$after" "$total")" = 0 ] || fail "sound after M, past byte $after of $total"
pass "sound in $before bytes, silence in the $((total - after)) after M"
