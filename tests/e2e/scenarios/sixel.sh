#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# The intro in a real sixel terminal: xterm as a VT340 on Xvfb, running kelvaro --terminal with
# KELVARO_TERMINAL=sixels (chafa's database gives xterm no sixels of its own accord), everything
# it writes logged by script(1); allowSendEvents lets the test type into it. Passes when the
# output is sixel pictures on the alternate screen, the xterm window shows the intro's picture
# (many colours, a good share of them the data file's palette) and Escape typed into the xterm
# ends the run with status 0, the normal screen back.
. "$(dirname "$0")/../lib.sh"
start_x

# The window shows nothing of the picture before the program draws it.
command="cd '$work/run'; sleep 2; script -q -e -f -c 'env KELVARO_TERMINAL=sixels \"$kelvaro\" --terminal' '$work/log'; echo \$? >'$work/status'"
xterm -ti vt340 -xrm 'XTerm*allowSendEvents: true' \
  -geometry 80x24+0+0 -bg black -fg grey -T kelvaro-sixel -e sh -c "$command" \
  2>"$work/xterm.log" &
ended_at_exit+=($!)
before=$("$check" kelvaro-sixel "$work/run/kelvaro.exe") || fail "no xterm window"
[[ $before =~ picture=0$ ]] || fail "the window shows a picture before the program ran: $before"

sixels() { grep -aoE $'\eP[0-9;]*q' "$work/log" 2>/dev/null | wc -l; }
for _ in $(seq 200); do [ "$(sixels)" -ge 1 ] && break; sleep 0.1; done
[ "$(sixels)" -ge 1 ] || fail "no sixel picture in the output"
sleep 5  # the fade-in and the first frames of the animation
seen=$("$check" kelvaro-sixel "$work/run/kelvaro.exe") || fail "no xterm window"
distinct=${seen#distinct=} distinct=${distinct%% *}
share=${seen##*picture=}
[ "$distinct" -ge 64 ] || fail "the window shows $distinct colours, not a picture ($seen)"
[ "$share" -ge 20 ] || fail "only $share% of the window is the intro's palette ($seen)"

"$poke" kelvaro-sixel key Escape >/dev/null || fail "could not type Escape into the xterm"
for _ in $(seq 600); do [ -s "$work/status" ] && break; sleep 0.1; done
[ -s "$work/status" ] || fail "the program did not end within 60 s of Escape"
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status"), not 0"

count=$(sixels)
[ "$count" -ge 10 ] || fail "only $count sixel pictures: not an animation"
marks=$(grep -aoE $'\e\\[\\?1049[hl]|\eP[0-9;]*q' "$work/log" | sed -n '1p;$p' | cat -v | tr '\n' ' ')
[ "$marks" = '^[[?1049h ^[[?1049l ' ] ||
  fail "the pictures are not between entering and leaving the alternate screen: $marks"
pass "$count pictures, the window at $seen"
