#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# No display (nor XDG_RUNTIME_DIR); Ctrl-C then Escape typed on the terminal, standard output a
# file: exit 0, the credits as two plain lines, no other text, and a line typed during the
# closing is left for the shell.
. "$(dirname "$0")/../lib.sh"
output=" >'$work/stdout'"
# What waits in the terminal's input for the next program, read as an interactive shell's line
# editor reads it (typed in raw mode, it holds a CR and no line end).
after="stty -icanon min 0 time 20; dd bs=256 count=1 status=none >'$work/typed'; stty icanon;"
start_pane
sleep 3
pane_keys C-c
sleep 1
if [ -s "$work/status" ]; then fail "Ctrl-C ended the program"; fi
pane_keys Escape
sleep 1
pane_keys "left for the shell" Enter
wait_for_end 90
expect_status 0
expect_credits_in_stdout
# The libraries' own messages (libwayland's about XDG_RUNTIME_DIR) stay off the screen; the
# shell's read echoes the line typed for it.
[ -z "$(grep -v -e '^$' -e '^left for the shell' <<<"${plain%%PROMPT*}")" ] ||
  fail "foreign text on the terminal"
wait_for_file "$work/typed" 100 || fail "the line typed during the closing was lost"
[ "$(tr -d '\r\n' <"$work/typed")" = "left for the shell" ] ||
  fail "the shell read $(od -c "$work/typed" | head -3)"
pass
