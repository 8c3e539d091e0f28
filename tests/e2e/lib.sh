# shellcheck shell=bash source-path=SCRIPTDIR
# Sourced by every end-to-end scenario, a script in scenarios/: one run of the real program as a
# user meets it, with a data file in a fresh directory, its terminal a tmux pane of 80x25 and,
# where the scenario starts one, an X server of its own for the window. Each script takes
#   KELVARO POKE CHECK LAYOUT BUILD_DIR [ARG]
# the program, x_window_poke, x_picture_check, tests/support's data_layout (the data file's
# layout and the screen's size, as the build defines them) and the build folder; a script that
# serves several tests (signal.sh: e2e.term, e2e.hup...) reads which one from ARG, left in $1.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
kelvaro=$1 poke=$2 check=$3 build=$5
# asset_offset, asset_block_bytes, data_file_bytes, screen_width and screen_height.
eval "$("$4")"
shift 5
scenario=$(basename "$0" .sh)

work=$(mktemp -d /tmp/kelvaro-e2e-XXXXXX)
# ended_at_exit: what a scenario starts besides, ended before the X server.
xvfb_pid="" ended_at_exit=()
tmux=(tmux -S "$work/tmux.socket" -f /dev/null)
cleanup() {
  "${tmux[@]}" kill-server 2>/dev/null || true
  local started
  for started in "${ended_at_exit[@]}"; do kill "$started" 2>/dev/null || true; done
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL ($scenario): $*"
  if [ -S "$work/tmux.socket" ]; then
    echo "--- pane:"
    pane_capture -e 2>/dev/null | cat -v || true
  fi
  exit 1
}
pass() { echo "PASS ($scenario)${1:+: $1}"; }

wait_for_file() {
  for _ in $(seq "$2"); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}

# The data file: the one the build makes from the artwork, or filler and a block of our own.
mkdir "$work/run"
if [ -f "$build/kelvaro.exe" ]; then
  cp "$build/kelvaro.exe" "$work/run/kelvaro.exe"
else
  { head -c "$asset_offset" /dev/zero; yes 'Brannoch BBS block ' | head -c "$asset_block_bytes" || true; } >"$work/run/kelvaro.exe"
fi

# What the pane runs the program with: its environment (no display unless start_x gives one),
# the pane's size, arguments and a redirection of its standard output (each with a space in
# front), and what the pane's shell runs after it.
display_env="env -u DISPLAY -u WAYLAND_DISPLAY -u NO_COLOR -u XDG_RUNTIME_DIR"
columns=80 rows=25 colour_env="" args="" output="" after=""

start_x() {
  start_xvfb "$work" 1024x768x24 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  display_env="env -u WAYLAND_DISPLAY -u NO_COLOR DISPLAY=$display"
  export DISPLAY=$display
}
# The pane of the terminal picture: larger, in true colour.
symbols_pane() { columns=160 rows=50 colour_env="COLORTERM=truecolor"; }

# The pane's shell notes the terminal's settings, runs the program under its own pid (so that
# a signal reaches it and nothing else), and notes its status and the settings after it. It is
# sh -c, which repairs nothing; no core file is left behind by SIGQUIT. Sets pid.
start_pane() {
  local pane="cd '$work/run'; ulimit -c 0; stty -g >'$work/stty.before';
  sh -c 'echo \$\$ >\"$work/pid\"; exec $display_env TERM=xterm-256color $colour_env \"$kelvaro\"$args'$output;
  echo \$? >'$work/status'; stty -g >'$work/stty.after'; $after printf PROMPT; sleep 600"
  "${tmux[@]}" new-session -d -s e2e -x "$columns" -y "$rows" "$pane"
  wait_for_file "$work/pid" 100 || fail "the program did not start"
  pid=$(cat "$work/pid")
}
# A shell with job control, which leaves the terminal's settings as the job leaves them; the
# command line is typed into it. Sets pid and tty.
start_in_shell() {
  "${tmux[@]}" new-session -d -s e2e -x "$columns" -y "$rows" "cd '$work/run'; exec env PS1='$ ' sh -i"
  sleep 0.5
  # (tmux takes an argument that ends in ';' for the end of its own command.)
  pane_keys "ulimit -c 0; stty -g >'$work/stty.before'; tty >'$work/tty'; \
$display_env TERM=xterm-256color $colour_env '$kelvaro'" Enter
  wait_for_file "$work/tty" 50 || fail "the shell did not start"
  tty=$(cat "$work/tty")
  for _ in $(seq 100); do
    pgrep -t "${tty#/dev/}" -x kelvaro >"$work/pid" && break
    sleep 0.1
  done
  wait_for_file "$work/pid" 100 || fail "the program did not start"
  pid=$(cat "$work/pid")
}

pane_keys() { "${tmux[@]}" send-keys -t e2e "$@"; }
pane_capture() { "${tmux[@]}" capture-pane -p -t e2e "$@"; }
# Whether the pane shows its alternate screen, and whether its cursor is shown.
pane_state() { "${tmux[@]}" display -p -t e2e '#{alternate_on} #{cursor_flag}'; }
expect_pane_state() {
  [ "$(pane_state)" = "$1" ] || fail "${2:+$2: }alternate screen and cursor: $(pane_state), not $1"
}
# The program's window, found by its title: x_window_poke's request to it.
to_window() { "$poke" kelvaro "$@" >/dev/null; }
wait_for_window() { to_window key Shift_L || fail "no window appeared"; }

# The terminal picture: at least a thousand block cells in true colour in the capture $1.
expect_block_picture() {
  local cells
  cells=$(grep -aoE $'\e\\[[0-9;]*[34]8;2;[0-9;]*m(▀|▄|▌|▐|█)' <<<"$1" | wc -l || true)
  [ "$cells" -ge 1000 ] || fail "${2:+$2: }$cells block cells in true colour, not a picture"
}

# The terminal picture after its fade-in: block cells on the alternate screen, the cursor
# hidden, changing from one look to the next.
see_symbols_picture() {
  sleep 5  # the fade-in, then the animation
  local first second
  first=$(pane_capture -e)
  sleep 1
  second=$(pane_capture -e)
  expect_block_picture "$second"
  [ "$first" != "$second" ] || fail "the picture did not change in a second"
  expect_pane_state "1 0"
}

# Ctrl-Z typed in the shell's pane stops the program with the terminal's settings back, fg makes
# it raw again, and Escape typed on the terminal still ends it; the commands STOPPED and RESUMED
# check what the scenario adds in each state. Then the shell notes the status and the settings.
suspend_resume_escape() {
  local stopped=$1 resumed=$2
  raw || fail "the terminal is not raw while the intro runs"
  pane_keys C-z
  for _ in $(seq 50); do [ "$(state)" = T ] && break; sleep 0.1; done
  [ "$(state)" = T ] || fail "Ctrl-Z did not stop it"
  stty -F "$tty" -g | cmp -s - "$work/stty.before" || fail "stopped with the terminal raw"
  "$stopped"
  pane_keys fg Enter
  for _ in $(seq 50); do raw && break; sleep 0.1; done
  [ "$(state)" != T ] || fail "fg did not continue it"
  raw || fail "the terminal is not raw again after fg"
  sleep 1
  "$resumed"
  pane_keys Escape
  for _ in $(seq 900); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "Escape on the terminal did not end it after fg"
  pane_keys "echo \$? >'$work/status'; stty -g >'$work/stty.after'" Enter
}
# The state of the process (R, S, T...) and whether the pane's terminal is raw.
state() { ps -o stat= -p "$pid" | cut -c1; }
raw() { stty -F "$tty" -a | grep -q -- '-icanon'; }

# Waits up to SECONDS for the program's status and the settings after it, which must be the
# settings from before; sets status, plain (the pane's text) and coloured (with attributes).
wait_for_end() {
  wait_for_file "$work/status" $(($1 * 10)) || fail "the program did not end in $1 s"
  status=$(cat "$work/status")
  wait_for_file "$work/stty.after" 50 || fail "the pane's shell did not go on"
  cmp -s "$work/stty.before" "$work/stty.after" || fail "the terminal's settings were not restored"
  plain=$(pane_capture)
  coloured=$(pane_capture -e)
}

line1='This intro was made for the Brannoch BBS.'
line2='Code by: Tovemark.'
expect_status() { [ "$status" = "$1" ] || fail "exit status $status, not $1"; }
# The status of a process that the signal's default action ended, as the shell reports it
# (and that of one that ends itself as 128 + the signal).
expect_ended_by() { expect_status $((128 + $(kill -l "${1^^}"))); }
expect_on_screen() { grep -qF "$1" <<<"$plain" || fail "$2"; }
# The credits on rows 2 and 3 in blue and green, and what runs next on row 5 in the terminal's
# own colours.
expect_credits_then_prompt() {
  [ "$(sed -n 2p <<<"$plain")" = "$line1" ] || fail "row 2 is not the first credit line"
  [ "$(sed -n 3p <<<"$plain")" = "$line2" ] || fail "row 3 is not the second credit line"
  [ -z "$(sed -n 1p <<<"$plain")$(sed -n 4p <<<"$plain")" ] || fail "text on row 1 or 4"
  grep -qF $'\e[34m'"$line1" <<<"$coloured" || fail "the first line is not blue"
  grep -qF $'\e[32m'"$line2" <<<"$coloured" || fail "the second line is not green"
  [ "$(sed -n 5p <<<"$plain")" = PROMPT ] || fail "what follows does not start on row 5"
  # The pane's capture gives attribute changes only: the last one before the prompt counts.
  local last
  last=$(grep -aoE $'\e\\[[0-9;]*m' <<<"${coloured%%PROMPT*}" | tail -1 || true)
  if grep -qE '[[;](3[0-7]|9[0-7])[;m]' <<<"$last"; then fail "the prompt is left coloured"; fi
}
# Standard output, sent to $work/stdout: the credits as two plain lines and nothing else.
expect_credits_in_stdout() {
  cmp -s <(printf '%s\n%s\n' "$line1" "$line2") "$work/stdout" ||
    fail "standard output is $(od -c "$work/stdout" | head -5), not the two credit lines"
}
