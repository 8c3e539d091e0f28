#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# Fullscreen by F11 (or --fullscreen) on X screens of several shapes, with no window manager (as kiosks and party
# screens run) or with openbox: the whole screen, read back from the X server, shows the whole
# picture, 4:3 and as large as fits, centred between black bars, sharp, its four corners in
# their places; F11 again gives the window back. The data file's picture is four quadrants of
# four colours and its logo all transparent, so that the corners are the same in every frame.
#   fullscreen.sh ... WM X_ROOT_PICTURE   (WM: none or openbox)
. "$(dirname "$0")/../lib.sh"
wm=$1 root_picture=$2
# The quadrants' colours at full brightness, as the screen shows them after the fade-in.
want_corners="ff0000 00ff00 0000ff ffff00"

quadrants() {
  local half=$((screen_width / 2)) row
  run() { head -c "$2" /dev/zero | tr '\0' "$1"; }
  head -c "$asset_offset" /dev/zero
  head -c $((asset_block_bytes - 768 - screen_width * screen_height)) /dev/zero # the logo
  # The palette in 6-bit components: black, red, green, blue, yellow, then black.
  printf '\0\0\0\077\0\0\0\077\0\0\0\077\077\077\0'
  head -c $((768 - 15)) /dev/zero
  for row in $(seq "$screen_height"); do
    if [ "$row" -le $((screen_height / 2)) ]; then run '\001' "$half"; run '\002' "$half"
    else run '\003' "$half"; run '\004' "$half"; fi
  done
}
quadrants >"$work/run/kelvaro.exe"

# The screen as it is now, "screen=W H box=X Y W H corners=TL TR BL BR blend=N", and its
# eleven figures in fields.
look() { "$root_picture" 2>/dev/null || true; }
fields() { read -r -a field < <(sed 's/[a-z]*=//g' <<<"$1"); }
near() { [ $(($1 - $2)) -le 1 ] && [ $(($2 - $1)) -le 1 ]; }

# The screen's size, and how fullscreen is asked for: F11 in the window, or --fullscreen.
for case in "1280x1024 F11" "1920x1080 F11" "1024x768 F11" "1366x768 F11" "800x600 F11" \
  "1280x1024 --fullscreen"; do
  read -r size how <<<"$case"
  start_xvfb "$work" "${size}x24" || fail "Xvfb did not start at $size: $(cat "$work/xvfb.log")"
  export DISPLAY=$display
  wm_pid=""
  if [ "$wm" = openbox ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    sleep 1
  fi
  option=""
  [ "$how" = --fullscreen ] && option=--fullscreen
  (cd "$work/run" && exec env -u WAYLAND_DISPLAY "$kelvaro" $option >/dev/null 2>"$work/stderr") &
  intro_pid=$!
  ended_at_exit=("$intro_pid" $wm_pid)
  wait_for_window
  if [ "$how" = F11 ]; then to_window key F11 || fail "$size: no window to send F11 to"; fi
  # Until the fade-in has brought the corners to their colours and the screen has settled: the
  # same look twice, half a second apart.
  seen="" previous=""
  for _ in $(seq 40); do
    sleep 0.5
    previous=$seen seen=$(look) && fields "$seen"
    [ "${field[*]:6:4}" = "$want_corners" ] && [ "$seen" = "$previous" ] && break
  done
  sw=${field[0]} sh=${field[1]} bx=${field[2]} by=${field[3]} bw=${field[4]} bh=${field[5]}
  [ "${sw}x$sh" = "$size" ] || fail "$wm, $size, $how: the screen reads as ${sw}x$sh ($seen)"
  # 4:3 and as large as fits, centred.
  if [ $((sw * 3)) -le $((sh * 4)) ]; then
    ww=$sw wh=$(((sw * 3 + 2) / 4))
  else
    wh=$sh ww=$(((sh * 4 + 1) / 3))
  fi
  near "$bw" "$ww" && near "$bh" "$wh" ||
    fail "$wm, $size, $how: the picture is ${bw}x$bh, not ${ww}x$wh ($seen)"
  near "$bx" $(((sw - ww) / 2)) && near "$by" $(((sh - wh) / 2)) ||
    fail "$wm, $size, $how: the picture lies at $bx,$by, not centred ($seen)"
  [ "${field[*]:6:4}" = "$want_corners" ] ||
    fail "$wm, $size, $how: the corners are not $want_corners ($seen)"
  [ "${field[10]}" -le 1 ] || fail "$wm, $size, $how: pixels blur between two quadrants ($seen)"
  # F11 again: a window smaller than the screen.
  to_window key F11 || fail "$wm, $size, $how: the window went after F11"
  for _ in $(seq 40); do
    sleep 0.25
    seen=$(look) && fields "$seen"
    [ "${field[4]:-0}" -lt "$ww" ] && break
  done
  [ "${field[4]:-0}" -lt "$ww" ] || fail "$wm, $size, $how: F11 again did not leave fullscreen ($seen)"
  kill "$intro_pid" 2>/dev/null || true
  wait "$intro_pid" 2>/dev/null || true
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true; fi
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
pass "$wm"
