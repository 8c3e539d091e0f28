#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR/..
# F12 in the animation, twice, then Escape: two PNGs of the screen's size numbered in turn in the
# pictures folder, each a screen the intro shows (the recorder's frames hold it, pixel for
# pixel), and the run goes on to its credits.
. "$(dirname "$0")/../lib.sh"
start_x
mkdir "$work/pictures"
display_env="$display_env XDG_PICTURES_DIR=$work/pictures"
start_pane
wait_for_window
sleep 3  # past the fade-in, into the animation
to_window key F12 || fail "no window to send F12 to"
wait_for_file "$work/pictures/kelvaro-0001.png" 100 || fail "F12 wrote no kelvaro-0001.png"
to_window key F12 || fail "the window went after F12"
wait_for_file "$work/pictures/kelvaro-0002.png" 100 || fail "F12 wrote no kelvaro-0002.png"
to_window key Escape || fail "the window went after two screenshots"
wait_for_end 90
expect_status 0
expect_on_screen "$line1" "the run did not go on to the credits"
size=$(printf '%08x%08x' "$screen_width" "$screen_height")
for shot in "$work"/pictures/kelvaro-000[12].png; do
  # The PNG signature, then IHDR: width and height as 32-bit big-endian numbers.
  header=$(od -An -tx1 -N24 "$shot" | tr -d ' \n')
  [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "$shot is not a PNG"
  [ "${header:32:16}" = "$size" ] || fail "$shot is not ${screen_width}x$screen_height: $header"
done
[ "$(ls "$work/pictures")" = "$(printf 'kelvaro-0001.png\nkelvaro-0002.png')" ] ||
  fail "pictures: $(ls "$work/pictures")"
# The same intro, recorded: its first 1200 frames of the 70 fps timeline hold every screen of
# the fade-in and of the first 14 s of the animation.
(cd "$work/run" && "$build/kelvaro-record" --escape-at 1000 --png "$work/frames" 2>/dev/null) ||
  fail "the recorder did not run"
ffmpeg -v error -nostdin -start_number 0 -i "$work/frames/frame-%06d.png" -frames:v 1200 \
  -f rawvideo -pix_fmt rgb24 "$work/frames.rgb" || fail "ffmpeg read no frames"
# A frame of rgb24 is three bytes a pixel.
(cd "$work/frames" && split -b $((screen_width * screen_height * 3)) -d -a 4 ../frames.rgb rgb-)
sums=$(cd "$work/frames" && md5sum rgb-*)
for shot in 1 2; do
  ffmpeg -v error -nostdin -i "$work/pictures/kelvaro-000$shot.png" -f rawvideo \
    -pix_fmt rgb24 "$work/shot$shot.rgb" || fail "ffmpeg cannot read kelvaro-000$shot.png"
  sum=$(md5sum <"$work/shot$shot.rgb" | cut -d' ' -f1)
  grep -q "^$sum " <<<"$sums" || fail "kelvaro-000$shot.png is no screen the intro shows"
done
pass
