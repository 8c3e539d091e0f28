#!/usr/bin/env bash
# One run of the real program as a user meets it: a window on Xvfb, a terminal in a tmux pane
# of 80x25, a data file in a fresh directory. Usage: run_e2e.sh SCENARIO KELVARO POKE BUILD_DIR
#   escape    Escape to the window: exit 0, the two credit lines in blue and green, what runs
#             next writes on row 5 in the terminal's own colours, the terminal's settings back
#   close     the window's close button: exit 0 at once, no credits, settings back
#   term|hup  SIGTERM or SIGHUP while the window is open: exit 128 + signal, settings back
#   terminal  no display (nor XDG_RUNTIME_DIR); Ctrl-C then Escape typed on the terminal,
#             standard output a file: exit 0, the credits as two plain lines, no other text, and
#             a line typed during the closing is left for the shell
#   asked-file  --terminal with standard output a file, where the terminal cannot draw: the
#             window opens after all, Escape to it gives exit 0 and the credits as two lines
#   screenshot  F12 in the animation, twice, then Escape: two 320x200 PNGs numbered in turn in
#             the pictures folder, each a screen the intro shows (the recorder's frames hold
#             it, pixel for pixel), and the run goes on to its credits
#   symbols   no display, a 160x50 true-colour pane: the picture in coloured block cells that
#             change from one look to the next on the alternate screen, the cursor hidden;
#             then Escape typed: as escape, on the normal screen with the cursor shown
#   symbols-term  the same picture, then SIGTERM: exit 143, normal screen, cursor, settings back
#   symbols-quit  the same with SIGQUIT, whose default action ends it: exit 131, the same
#   symbols-suspend  as suspend, with the picture: the normal screen and the cursor while it is
#             stopped, the picture again after fg
#   quit|abrt|segv|bus|fpe  SIGQUIT, SIGABRT, SIGSEGV, SIGBUS or SIGFPE while the window is
#             open: ended by that signal (exit 128 + signal), settings back
#   xlost     the X server ends while the window is open: exit 1 within seconds, one line
#             naming the display, settings back
#   xdestroy  another client destroys the window: exit 1 at once, one line naming the display,
#             settings back
#   xkill     another client kills the window's client, as xkill does: exit 1 at once, one line
#             naming the lost display, settings back
#   closed-stdout  no display, standard output closed, a data file one byte short: exit 100,
#             the file unchanged
#   suspend   under an interactive shell: Ctrl-Z stops it with the terminal's settings back,
#             fg makes it raw again, Escape typed on the terminal still ends it: exit 0
set -euo pipefail
. "$(dirname "$0")/xvfb.sh"
scenario=$1 kelvaro=$2 poke=$3 build=$4

work=$(mktemp -d /tmp/kelvaro-e2e-XXXXXX)
xvfb_pid=""
tmux=(tmux -S "$work/tmux.socket" -f /dev/null)
cleanup() {
  "${tmux[@]}" kill-server 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL ($scenario): $*"
  echo "--- pane:"
  "${tmux[@]}" capture-pane -p -e -t e2e 2>/dev/null | cat -v || true
  exit 1
}

# The data file: the one the build makes from the artwork, or filler and a block of our own.
mkdir "$work/run"
if [ -f "$build/kelvaro.exe" ]; then
  cp "$build/kelvaro.exe" "$work/run/kelvaro.exe"
else
  { head -c 61344 /dev/zero; yes 'Brannoch BBS block ' | head -c 85217 || true; } >"$work/run/kelvaro.exe"
fi

if [ "$scenario" = closed-stdout ]; then
  head -c 146560 "$work/run/kelvaro.exe" >"$work/short" && cp "$work/short" "$work/run/kelvaro.exe"
fi

display_env="env -u DISPLAY -u WAYLAND_DISPLAY -u NO_COLOR -u XDG_RUNTIME_DIR"
columns=80 rows=25 colour_env=""
if [[ $scenario = symbols* ]]; then columns=160 rows=50 colour_env="COLORTERM=truecolor"; fi
if [ "$scenario" != terminal ] && [ "$scenario" != closed-stdout ] && [[ $scenario != symbols* ]]; then
  start_xvfb "$work" 1024x768x24 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  display_env="env -u WAYLAND_DISPLAY -u NO_COLOR DISPLAY=$display"
  export DISPLAY=$display
fi

output="" args=""
[ "$scenario" = terminal ] || [ "$scenario" = asked-file ] && output=" >'$work/stdout'"
[ "$scenario" = asked-file ] && args=" --terminal"
if [ "$scenario" = screenshot ]; then
  mkdir "$work/pictures"
  display_env="$display_env XDG_PICTURES_DIR=$work/pictures"
fi
[ "$scenario" = closed-stdout ] && output=" >&-"
# The pane's shell notes the terminal's settings, runs the program under its own pid (so that
# a signal reaches it and nothing else), and notes its status and the settings after it. It is
# sh -c, which repairs nothing; no core file is left behind by SIGQUIT.
after=""
# What waits in the terminal's input for the next program, read as an interactive shell's line
# editor reads it (typed in raw mode, it holds a CR and no line end).
[ "$scenario" = terminal ] &&
  after="stty -icanon min 0 time 20; dd bs=256 count=1 status=none >'$work/typed'; stty icanon;"
pane="cd '$work/run'; ulimit -c 0; stty -g >'$work/stty.before';
  sh -c 'echo \$\$ >\"$work/pid\"; exec $display_env TERM=xterm-256color $colour_env \"$kelvaro\"$args'$output;
  echo \$? >'$work/status'; stty -g >'$work/stty.after'; $after printf PROMPT; sleep 600"
if [[ $scenario = *suspend ]]; then
  # A shell with job control, which leaves the terminal's settings as the job leaves them; the
  # command line is typed into it.
  pane="cd '$work/run'; exec env PS1='$ ' sh -i"
fi
"${tmux[@]}" new-session -d -s e2e -x "$columns" -y "$rows" "$pane"
if [[ $scenario = *suspend ]]; then
  sleep 0.5
  # (tmux takes an argument that ends in ';' for the end of its own command.)
  "${tmux[@]}" send-keys -t e2e "ulimit -c 0; stty -g >'$work/stty.before'; tty >'$work/tty'; \
$display_env TERM=xterm-256color $colour_env '$kelvaro'" Enter
fi

# Whether the pane shows its alternate screen, and whether its cursor is shown.
pane_state() { "${tmux[@]}" display -p -t e2e '#{alternate_on} #{cursor_flag}'; }
wait_for_file() {
  for _ in $(seq "$2"); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}
if [[ $scenario = *suspend ]]; then
  wait_for_file "$work/tty" 50 || fail "the shell did not start"
  tty=$(cat "$work/tty")
  for _ in $(seq 100); do
    pgrep -t "${tty#/dev/}" -x kelvaro >"$work/pid" && break
    sleep 0.1
  done
fi
wait_for_file "$work/pid" 100 || fail "the program did not start"
pid=$(cat "$work/pid")
# The state of the process (R, S, T...) and whether the pane's terminal is raw.
state() { ps -o stat= -p "$pid" | cut -c1; }
raw() { stty -F "$tty" -a | grep -q -- '-icanon'; }

case $scenario in
  escape | asked-file)
    "$poke" kelvaro key Escape >/dev/null || fail "no window to send Escape to"
    ;;
  close) "$poke" kelvaro close >/dev/null || fail "no window to close" ;;
  term | hup | quit | abrt | segv | bus | fpe)
    "$poke" kelvaro key Shift_L >/dev/null || fail "no window appeared"
    kill -"${scenario^^}" "$pid"
    ;;
  xlost)
    "$poke" kelvaro key Shift_L >/dev/null || fail "no window appeared"
    kill "$xvfb_pid"
    ;;
  xdestroy) "$poke" kelvaro destroy >/dev/null || fail "no window to destroy" ;;
  xkill) "$poke" kelvaro kill >/dev/null || fail "no window to kill" ;;
  suspend | symbols-suspend)
    if [ "$scenario" = suspend ]; then
      "$poke" kelvaro key Shift_L >/dev/null || fail "no window appeared"
    else
      for _ in $(seq 100); do [ "$(pane_state)" = "1 0" ] && break; sleep 0.1; done
      [ "$(pane_state)" = "1 0" ] || fail "no picture: alternate screen and cursor $(pane_state)"
      sleep 3  # into the animation
    fi
    raw || fail "the terminal is not raw while the intro runs"
    "${tmux[@]}" send-keys -t e2e C-z
    for _ in $(seq 50); do [ "$(state)" = T ] && break; sleep 0.1; done
    [ "$(state)" = T ] || fail "Ctrl-Z did not stop it"
    stty -F "$tty" -g | cmp -s - "$work/stty.before" || fail "stopped with the terminal raw"
    if [ "$scenario" = symbols-suspend ]; then
      sleep 0.5
      [ "$(pane_state)" = "0 1" ] || fail "stopped: alternate screen and cursor $(pane_state)"
    fi
    "${tmux[@]}" send-keys -t e2e fg Enter
    for _ in $(seq 50); do raw && break; sleep 0.1; done
    [ "$(state)" != T ] || fail "fg did not continue it"
    raw || fail "the terminal is not raw again after fg"
    sleep 1
    if [ "$scenario" = symbols-suspend ]; then
      [ "$(pane_state)" = "1 0" ] || fail "after fg: alternate screen and cursor $(pane_state)"
      # The whole picture again, not only the cells that changed since the stop.
      shown=$("${tmux[@]}" capture-pane -p -e -t e2e)
      cells=$(grep -aoE $'\e\\[[0-9;]*[34]8;2;[0-9;]*m(▀|▄|▌|▐|█)' <<<"$shown" | wc -l || true)
      [ "$cells" -ge 1000 ] || fail "after fg: $cells block cells in true colour, not a picture"
    fi
    "${tmux[@]}" send-keys -t e2e Escape
    for _ in $(seq 900); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "Escape on the terminal did not end it after fg"
    "${tmux[@]}" send-keys -t e2e "echo \$? >'$work/status'; stty -g >'$work/stty.after'" Enter
    ;;
  screenshot)
    "$poke" kelvaro key Shift_L >/dev/null || fail "no window appeared"
    sleep 3  # past the fade-in, into the animation
    "$poke" kelvaro key F12 >/dev/null || fail "no window to send F12 to"
    wait_for_file "$work/pictures/kelvaro-0001.png" 100 || fail "F12 wrote no kelvaro-0001.png"
    "$poke" kelvaro key F12 >/dev/null || fail "the window went after F12"
    wait_for_file "$work/pictures/kelvaro-0002.png" 100 || fail "F12 wrote no kelvaro-0002.png"
    "$poke" kelvaro key Escape >/dev/null || fail "the window went after two screenshots"
    ;;
  terminal)
    sleep 3
    "${tmux[@]}" send-keys -t e2e C-c
    sleep 1
    [ -s "$work/status" ] && fail "Ctrl-C ended the program"
    "${tmux[@]}" send-keys -t e2e Escape
    sleep 1
    "${tmux[@]}" send-keys -t e2e "left for the shell" Enter
    ;;
  symbols | symbols-term | symbols-quit)
    sleep 5  # the fade-in, then the animation
    first=$("${tmux[@]}" capture-pane -p -e -t e2e)
    sleep 1
    second=$("${tmux[@]}" capture-pane -p -e -t e2e)
    cells=$(grep -aoE $'\e\\[[0-9;]*[34]8;2;[0-9;]*m(▀|▄|▌|▐|█)' <<<"$second" | wc -l || true)
    [ "$cells" -ge 1000 ] || fail "$cells block cells in true colour, not a picture"
    [ "$first" != "$second" ] || fail "the picture did not change in a second"
    [ "$(pane_state)" = "1 0" ] || fail "alternate screen and cursor: $(pane_state), not 1 0"
    case $scenario in
      symbols) "${tmux[@]}" send-keys -t e2e Escape ;;
      symbols-term) kill -TERM "$pid" ;;
      symbols-quit) kill -QUIT "$pid" ;;
    esac
    ;;
esac

limit=900
case $scenario in escape | asked-file | terminal | screenshot | symbols | *suspend) ;;
  *) limit=50 ;;
esac
wait_for_file "$work/status" $limit || fail "the program did not end in $((limit / 10)) s"
status=$(cat "$work/status")
wait_for_file "$work/stty.after" 50 || fail "the pane's shell did not go on"
cmp -s "$work/stty.before" "$work/stty.after" || fail "the terminal's settings were not restored"

plain=$("${tmux[@]}" capture-pane -p -t e2e)
coloured=$("${tmux[@]}" capture-pane -p -e -t e2e)
line1='This intro was made for the Brannoch BBS.'
line2='Code by: Tovemark.'
if [[ $scenario = symbols* ]]; then
  [ "$(pane_state)" = "0 1" ] || fail "alternate screen and cursor: $(pane_state), not 0 1"
fi
case $scenario in
  escape | symbols)
    [ "$status" = 0 ] || fail "exit status $status, not 0"
    [ "$(sed -n 2p <<<"$plain")" = "$line1" ] || fail "row 2 is not the first credit line"
    [ "$(sed -n 3p <<<"$plain")" = "$line2" ] || fail "row 3 is not the second credit line"
    [ -z "$(sed -n 1p <<<"$plain")$(sed -n 4p <<<"$plain")" ] || fail "text on row 1 or 4"
    grep -qF $'\e[34m'"$line1" <<<"$coloured" || fail "the first line is not blue"
    grep -qF $'\e[32m'"$line2" <<<"$coloured" || fail "the second line is not green"
    [ "$(sed -n 5p <<<"$plain")" = PROMPT ] || fail "what follows does not start on row 5"
    # The pane's capture gives attribute changes only: the last one before the prompt counts.
    last=$(grep -aoE $'\e\\[[0-9;]*m' <<<"${coloured%%PROMPT*}" | tail -1 || true)
    grep -qE '[[;](3[0-7]|9[0-7])[;m]' <<<"$last" && fail "the prompt is left coloured"
    ;;
  close)
    [ "$status" = 0 ] || fail "exit status $status, not 0"
    grep -qF "$line1" <<<"$plain" && fail "the credits ran after the close"
    ;;
  screenshot)
    [ "$status" = 0 ] || fail "exit status $status, not 0"
    grep -qF "$line1" <<<"$plain" || fail "the run did not go on to the credits"
    for shot in "$work"/pictures/kelvaro-000[12].png; do
      # The PNG signature, then IHDR: width and height as 32-bit big-endian numbers.
      header=$(od -An -tx1 -N24 "$shot" | tr -d ' \n')
      [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "$shot is not a PNG"
      [ "${header:32:16}" = 00000140000000c8 ] || fail "$shot is not 320x200: $header"
    done
    [ "$(ls "$work/pictures")" = "$(printf 'kelvaro-0001.png\nkelvaro-0002.png')" ] ||
      fail "pictures: $(ls "$work/pictures")"
    # The same intro, recorded: its first 1200 frames of the 70 fps timeline hold every screen
    # of the fade-in and of the first 14 s of the animation.
    (cd "$work/run" && "$build/kelvaro-record" --escape-at 1000 --png "$work/frames" 2>/dev/null) ||
      fail "the recorder did not run"
    ffmpeg -v error -nostdin -start_number 0 -i "$work/frames/frame-%06d.png" -frames:v 1200 \
      -f rawvideo -pix_fmt rgb24 "$work/frames.rgb" || fail "ffmpeg read no frames"
    (cd "$work/frames" && split -b 192000 -d -a 4 ../frames.rgb rgb-)
    sums=$(cd "$work/frames" && md5sum rgb-*)
    for shot in 1 2; do
      ffmpeg -v error -nostdin -i "$work/pictures/kelvaro-000$shot.png" -f rawvideo \
        -pix_fmt rgb24 "$work/shot$shot.rgb" || fail "ffmpeg cannot read kelvaro-000$shot.png"
      sum=$(md5sum <"$work/shot$shot.rgb" | cut -d' ' -f1)
      grep -q "^$sum " <<<"$sums" || fail "kelvaro-000$shot.png is no screen the intro shows"
    done
    ;;
  term | symbols-term) [ "$status" = 143 ] || fail "exit status $status, not 143" ;;
  hup) [ "$status" = 129 ] || fail "exit status $status, not 129" ;;
  quit | abrt | segv | bus | fpe | symbols-quit)
    # The status of a process that the signal's default action ended, as the shell reports it.
    expected=$((128 + $(kill -l "$(tr a-z A-Z <<<"${scenario#symbols-}")")))
    [ "$status" = "$expected" ] || fail "exit status $status, not $expected"
    ;;
  xlost | xkill)
    [ "$status" = 1 ] || fail "exit status $status, not 1"
    grep -qF "kelvaro: lost the connection to the X display $display" <<<"$plain" ||
      fail "no line naming the lost display"
    ;;
  xdestroy)
    [ "$status" = 1 ] || fail "exit status $status, not 1"
    grep -qF "kelvaro: the X display $display" <<<"$plain" || fail "no line naming the display"
    ;;
  closed-stdout)
    [ "$status" = 100 ] || fail "exit status $status, not 100"
    cmp -s "$work/short" "$work/run/kelvaro.exe" || fail "the data file was changed"
    ;;
  suspend | symbols-suspend)
    [ "$status" = 0 ] || fail "exit status $status, not 0"
    grep -qF "$line1" <<<"$plain" || fail "no credits after the resumed run"
    ;;
  asked-file)
    [ "$status" = 0 ] || fail "exit status $status, not 0"
    cmp -s <(printf '%s\n%s\n' "$line1" "$line2") "$work/stdout" ||
      fail "standard output is $(od -c "$work/stdout" | head -5), not the two credit lines"
    ;;
  terminal)
    [ "$status" = 0 ] || fail "exit status $status, not 0"
    expected=$(printf '%s\n%s\n' "$line1" "$line2")
    cmp -s <(printf '%s\n%s\n' "$line1" "$line2") "$work/stdout" ||
      fail "standard output is $(od -c "$work/stdout" | head -5), not the two lines $expected"
    # The libraries' own messages (libwayland's about XDG_RUNTIME_DIR) stay off the screen;
    # the shell's read echoes the line typed for it.
    [ -z "$(grep -v -e '^$' -e '^left for the shell' <<<"${plain%%PROMPT*}")" ] ||
      fail "foreign text on the terminal"
    wait_for_file "$work/typed" 100 || fail "the line typed during the closing was lost"
    [ "$(tr -d '\r\n' <"$work/typed")" = "left for the shell" ] ||
      fail "the shell read $(od -c "$work/typed" | head -3)"
    ;;
esac
echo "PASS ($scenario)"
