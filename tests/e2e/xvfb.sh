# Sourced by the scripts that need an X server of their own. start_xvfb WORK SIZE starts Xvfb
# on a display it picks itself (so that runs side by side never clash), with its log in
# WORK/xvfb.log; it sets xvfb_pid and display (":N"), or returns 1 when no server came up.
start_xvfb() {
  local work=$1 size=$2
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || return 1
  display=":$(head -1 "$work/display")"
}
