#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# --escape-after 2 in the window, no key sent: the animation ends by itself, and its last frame
# is the one the recorder's --escape-at 141 ends on (2 s at the VGA's 70.086 Hz is 140.17 frame
# slots after the first frame, so Escape is seen at the poll of frame 141). F12 all along: the
# screenshots of the closing's fades hold that frame's pixels, index for index. Then the
# credits and exit 0.
. "$(dirname "$0")/../lib.sh"
escape_frame=141
start_x
mkdir "$work/pictures"
display_env="$display_env XDG_PICTURES_DIR=$work/pictures"
args=" --escape-after 2"
start_pane
wait_for_window
# Until the window goes with the graphics mode (the poke then waits for it in vain).
while [ ! -s "$work/status" ] && to_window key F12; do sleep 0.1; done
wait_for_end 90
expect_status 0
expect_credits_then_prompt
(cd "$work/run" && "$build/kelvaro-record" --escape-at "$escape_frame" --frames-dir "$work/frames" \
  --only "$escape_frame" 2>/dev/null) || fail "the recorder did not run"
last=$(printf 'frame-%06d.raw' "$escape_frame")
[ -s "$work/frames/$last" ] || fail "the recorder wrote no $last"
screen_bytes=$((screen_width * screen_height))
shots=0 newest=""
for shot in "$work"/pictures/kelvaro-*.png; do
  # Paletted PNGs: the indices, then the palette.
  ffmpeg -v error -nostdin -i "$shot" -f rawvideo -pix_fmt pal8 "$shot.pal8" ||
    fail "ffmpeg cannot read $shot"
  [ "$(stat -c %s "$shot.pal8")" = $((screen_bytes + 1024)) ] || continue # text mode
  shots=$((shots + 1)) newest=$shot
done
[ "$shots" -ge 3 ] || fail "only $shots screenshots of the graphics mode"
cmp -s <(head -c "$screen_bytes" "$newest.pal8") "$work/frames/$last" ||
  fail "the last screenshot, $(basename "$newest"), is not loop frame $escape_frame"
pass "$shots screenshots, the last of them loop frame $escape_frame"
