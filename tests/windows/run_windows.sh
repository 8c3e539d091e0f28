#!/usr/bin/env bash
# The Windows build under wine, against the native build. Usage: run_windows.sh SCENARIO, with
# the environment that tests/windows/CMakeLists.txt sets.
#   prefix    makes the wine prefix that the other scenarios share, its Pictures folder in HOME
#   headless  the intro on the virtual machine built for Windows gives the native build's frames,
#             palette uploads, text screen and status, byte for byte, with the data file looked
#             up by each build's own host files, for each case of the table below; and the same
#             ten seconds of the tune
#   window    the zip's kelvaro.exe alone in an empty folder under Xvfb: the picture in its
#             window, F12 a PNG in the Pictures folder that is a screen the intro shows, Escape
#             the credits drawn in the window's text mode (rows 2 and 3 by their pixels), the
#             window kept until a key, then status 0 and the text screen's lines on standard
#             output
#   board     a board's own Windows intro made by kelvaro-pack from the zip's kelvaro.exe, under
#             another name and alone in its folder: a screenshot of it is a screen of the board's
#             pictures, not of the built-in ones; and --unpack gives back the board's pictures
set -euo pipefail
. "$(dirname "$0")/../e2e/xvfb.sh"
scenario=$1
wine=${WINE:?} windows=${KELVARO_WINDOWS_BUILD_DIR:?} native=${KELVARO_NATIVE_BUILD:?}
# asset_offset, asset_block_bytes, data_file_bytes, screen_width and screen_height.
eval "$("${KELVARO_DATA_LAYOUT:?}")"
native_logo="$(dirname "$0")/../../assets/logo.png"
native_background="$(dirname "$0")/../../assets/background.png"
work=$(mktemp -d /tmp/kelvaro-windows-XXXXXX)
xvfb_pid="" program_pid=""
wineserver="$(dirname "$wine")/wineserver64"
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  # The prefix's server and its desktop go with the scenario (and its display): the next one
  # starts them anew, with its own.
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL ($scenario): $*" >&2
  exit 1
}
wait_for_file() {
  for _ in $(seq "$2"); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}

# The zip as a user downloads it, unpacked.
unpack_zip() {
  local zip
  zip=$(ls "$windows"/kelvaro-windows-*.zip) || fail "scripts/windows.sh made no zip"
  mkdir "$work/zip"
  (cd "$work/zip" && unzip -q "$zip") || fail "$zip does not unzip"
  zip_program=$(ls "$work"/zip/kelvaro-windows-*/kelvaro.exe) || fail "no kelvaro.exe in $zip"
}

# PROGRAM in FOLDER under Xvfb, its standard output and error and status in $work/NAME.*.
start_program() {
  local folder=$1 program=$2 name=$3
  if [ -z "$xvfb_pid" ]; then
    start_xvfb "$work" 1024x768x24 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=$display
  fi
  (cd "$folder" && exec "$wine" "$program" >"$work/$name.out" 2>"$work/$name.err") &
  program_pid=$!
  # Up to a minute: the prefix's first window sets up wine's fonts first.
  for _ in 1 2 3; do
    "$KELVARO_POKE" kelvaro key Shift_L >/dev/null 2>&1 && return 0
    kill -0 "$program_pid" 2>/dev/null || break
  done
  fail "$name: no window appeared ($(grep -v '^ALSA' "$work/$name.err" | head -5))"
}
end_program() {
  local name=$1
  for _ in $(seq 200); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program_pid" 2>/dev/null && fail "$name: still running"
  wait "$program_pid" && status=0 || status=$?
  program_pid=""
}

# The one new screenshot in the Pictures folder, after F12.
screenshot() {
  local before=$1
  "$KELVARO_POKE" kelvaro key F12 >/dev/null || fail "no window to send F12 to"
  for _ in $(seq 100); do
    shot=$(comm -13 <(echo "$before") <(ls "$HOME/Pictures" | grep '^kelvaro-.*\.png$' || true))
    [ -n "$shot" ] && [ -s "$HOME/Pictures/$shot" ] && break
    sleep 0.1
  done
  [ -n "$shot" ] || fail "F12 wrote no kelvaro-NNNN.png in the Pictures folder"
  sleep 0.5  # written by a thread of its own: let it finish
  shot="$HOME/Pictures/$shot"
}

# Whether the PNG's pixels are those of one of the first 1200 frames the native recorder makes
# with the data file DATA: every screen of the fade-in and of the first 14 s of the animation.
is_a_frame_of() {
  local png=$1 data=$2
  local frames="$work/frames-$(basename "$data")"
  if [ ! -d "$frames" ]; then
    mkdir -p "$frames/run"
    cp "$data" "$frames/run/kelvaro.exe"
    (cd "$frames/run" && "$native/kelvaro-record" --escape-at 1000 --png "$frames" 2>/dev/null) ||
      fail "the recorder did not run"
    ffmpeg -v error -nostdin -start_number 0 -i "$frames/frame-%06d.png" -frames:v 1200 \
      -f rawvideo -pix_fmt rgb24 "$frames/all.rgb" || fail "ffmpeg read no frames"
    (cd "$frames" && split -b $((screen_width * screen_height * 3)) -d -a 4 all.rgb rgb- && md5sum rgb-* >sums)
  fi
  ffmpeg -v error -nostdin -y -i "$png" -f rawvideo -pix_fmt rgb24 "$work/shot.rgb" ||
    fail "ffmpeg cannot read $png"
  grep -q "^$(md5sum <"$work/shot.rgb" | cut -d' ' -f1) " "$frames/sums"
}

case "$scenario" in
  prefix)
    mkdir -p "$HOME/Pictures"
    # The Windows build, which makes the folder, may run at the same time.
    mkdir -p "$(dirname "$WINEPREFIX")"
    "$wine" wineboot --init >"$work/wineboot.log" 2>&1 || {
      cat "$work/wineboot.log" >&2
      fail "wineboot could not make the prefix $WINEPREFIX"
    }
    # Until the prefix's registry is written out and its server has gone.
    "$wineserver" --wait
    ;;

  headless)
    data="$native/kelvaro.exe"
    dump="$windows/win/kelvaro-frame-dump.exe"
    # The Windows frame dump carrying the data file, as the zip's kelvaro.exe carries it.
    "$native/tools/pack/kelvaro-pack" "$native_logo" "$native_background" --windows "$dump" \
      -o "$work/carrying.exe" >/dev/null || fail "kelvaro-pack --windows failed"
    # name|what the current directory holds|the Windows program run, under its name|the status
    # both must end with|why. The native side gets the data file where the Windows program
    # carries it.
    cases=(
      "default|copy|plain|0|the data file in the current directory: the whole run to the credits"
      "missing|none|plain|2|no data file anywhere: the report of error 2"
      "short|short|plain|100|a data file cut short inside the block: the report of error 100"
      "folder|folder|plain|5|a folder under the data file's name: the report of error 5"
      "read-only|read-only|plain|5|a read-only data file, whose write open DOS refused: error 5"
      "named|named|plain|0|KELVARO_DATA names the data file: a folder in its place is not looked at"
      "itself|none|kelvaro.exe|0|the program is kelvaro.exe in the current directory: its own data"
      "carried|none|dump.exe|0|no kelvaro.exe in the current directory: the program's own data"
      "beside|copy|dump.exe|0|kelvaro.exe beside a program that carries data: read as ever"
    )
    for row in "${cases[@]}"; do
      IFS='|' read -r name holds program status why <<<"$row"
      for side in native windows; do
        dir="$work/$name-$side"
        mkdir "$dir"
        case "$holds" in
          copy) cp "$data" "$dir/kelvaro.exe" ;;
          short) head -c 100000 "$data" >"$dir/kelvaro.exe" ;;
          folder | named) mkdir "$dir/kelvaro.exe" ;;
          read-only) cp "$data" "$dir/kelvaro.exe" && chmod 444 "$dir/kelvaro.exe" ;;
        esac
      done
      named=()
      [ "$holds" = named ] && named=(env "KELVARO_DATA=$data")
      run="$dump"
      if [ "$program" != plain ]; then
        run="$work/$name-windows/$program"
        cp "$work/carrying.exe" "$run"
        [ "$holds" = copy ] || cp "$data" "$work/$name-native/kelvaro.exe"
      fi
      if [ "$name" = beside ]; then
        # A data file of the same size with another block, so that a wrong pick shows.
        head -c "$asset_offset" "$data" >"$work/$name-windows/kelvaro.exe"
        head -c "$asset_block_bytes" /dev/zero >>"$work/$name-windows/kelvaro.exe"
        cp "$work/$name-windows/kelvaro.exe" "$work/$name-native/kelvaro.exe"
      fi
      (cd "$work/$name-native" &&
        "${named[@]}" "$KELVARO_FRAME_DUMP" --host-files ../$name-native.dump) ||
        fail "$name: the native frame dump failed ($why)"
      (cd "$work/$name-windows" && "${named[@]}" "$wine" "$run" --host-files ../$name-windows.dump) ||
        fail "$name: the Windows frame dump failed under wine ($why)"
      tail -1 "$work/$name-native.dump" | grep -qx "status $status" ||
        fail "$name: the native run ended with $(tail -1 "$work/$name-native.dump"), not status $status ($why)"
      cmp "$work/$name-native.dump" "$work/$name-windows.dump" >&2 ||
        fail "$name: the Windows build's dump differs from the native one ($why)"
      echo "ok: $name: $why"
    done
    cmp "$work/default-native.dump" "$work/beside-native.dump" >/dev/null &&
      fail "beside: the other block made no difference to the run"

    mkdir "$work/tune-native" "$work/tune-windows"
    (cd "$work/tune-native" && "$KELVARO_MUSIC_RENDER" tune.wav 10 >/dev/null) ||
      fail "the native music-render failed"
    (cd "$work/tune-windows" && "$wine" "$windows/win/music-render.exe" tune.wav 10 >/dev/null) ||
      fail "the Windows music-render failed under wine"
    [ "$(stat -c %s "$work/tune-native/tune.wav")" -gt 1000000 ] || fail "the native WAV is too short"
    cmp "$work/tune-native/tune.wav" "$work/tune-windows/tune.wav" >&2 ||
      fail "ten seconds of the tune differ between the Windows and the native build"
    echo "ok: ten seconds of the tune, byte for byte"
    ;;

  window)
    unpack_zip
    mkdir "$work/alone"
    cp "$zip_program" "$work/alone/"
    before=$(ls "$HOME/Pictures")
    start_program "$work/alone" kelvaro.exe window
    sleep 3  # past the fade-in, into the animation
    seen=$("$KELVARO_PICTURE_CHECK" kelvaro "$native/kelvaro.exe") || fail "no window to look at"
    distinct=${seen#distinct=} distinct=${distinct%% *}
    [ "$distinct" -ge 64 ] || fail "the window shows $distinct colours, not the picture ($seen)"
    echo "ok: the window shows the picture ($seen)"
    screenshot "$before"
    header=$(od -An -tx1 -N24 "$shot" | tr -d ' \n')
    [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "$shot is not a PNG"
    [ "${header:32:16}" = "$(printf '%08x%08x' "$screen_width" "$screen_height")" ] ||
      fail "$shot is not ${screen_width}x$screen_height: $header"
    is_a_frame_of "$shot" "$native/kelvaro.exe" || fail "$shot is no screen the intro shows"
    echo "ok: F12 wrote $(basename "$shot"), a screen the intro shows"
    rm -f "$shot"
    "$KELVARO_POKE" kelvaro key Escape >/dev/null || fail "no window to send Escape to"
    "$KELVARO_FRAME_DUMP" "$native/kelvaro.exe" "$work/native.dump" ||
      fail "the native frame dump failed"
    "$KELVARO_TEXT_CHECK" kelvaro "$work/native.dump" 2 3 ||
      fail "the window does not show the credits in its text mode"
    echo "ok: the credits in the window's text mode"
    sleep 1
    kill -0 "$program_pid" 2>/dev/null || fail "the window went before a key was pressed"
    "$KELVARO_POKE" kelvaro key space >/dev/null || fail "no window to send a key to"
    end_program window
    [ "$status" -eq 0 ] || fail "status $status after the key, not 0"
    # The text screen's lines from the first with text to the last, as the native one has them.
    awk '/^text screen [0-9]+$/ { on = 1; next } on && n++ < 25' "$work/native.dump" |
      sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' | sed '/./,$!d' >"$work/credits.txt"
    [ -s "$work/credits.txt" ] || fail "no text screen in the native dump"
    cmp "$work/credits.txt" "$work/window.out" >&2 ||
      fail "standard output is not the text screen's lines: $(cat -A "$work/window.out")"
    echo "ok: the key ended it with status 0, the credits on standard output"
    ;;

  board)
    unpack_zip
    # The board's pictures: a flat background and a flat logo, nothing like the built-in ones.
    ffmpeg -v error -nostdin -f lavfi -i "color=c=0x3080c0:s=${screen_width}x$screen_height,format=rgb24" \
      -frames:v 1 "$work/background.png" || fail "ffmpeg made no background"
    ffmpeg -v error -nostdin -f lavfi -i color=c=0xf0a020:s=143x143,format=rgb24 -frames:v 1 "$work/logo.png" ||
      fail "ffmpeg made no logo"
    mkdir "$work/board"
    "$native/tools/pack/kelvaro-pack" "$work/logo.png" "$work/background.png" \
      --windows "$zip_program" -o "$work/board/brannoch.exe" >/dev/null ||
      fail "kelvaro-pack --windows failed"
    "$native/tools/pack/kelvaro-pack" "$work/logo.png" "$work/background.png" \
      -o "$work/board.dat" >/dev/null || fail "kelvaro-pack failed"
    before=$(ls "$HOME/Pictures")
    start_program "$work/board" brannoch.exe board
    sleep 3
    screenshot "$before"
    is_a_frame_of "$shot" "$work/board.dat" || fail "$shot is no screen of the board's pictures"
    is_a_frame_of "$shot" "$native/kelvaro.exe" && fail "$shot is a screen of the built-in pictures"
    rm -f "$shot"
    echo "ok: the board's intro plays the board's pictures"
    "$KELVARO_POKE" kelvaro close >/dev/null || fail "no window to close"
    end_program board
    [ "$status" -eq 0 ] || fail "status $status after the close, not 0"
    for file in "$work/board/brannoch.exe" "$work/board.dat"; do
      "$native/tools/pack/kelvaro-pack" --unpack "$file" "$file.out" >/dev/null ||
        fail "kelvaro-pack --unpack $file failed"
    done
    for name in logo.png background.png; do
      cmp "$work/board/brannoch.exe.out/$name" "$work/board.dat.out/$name" >&2 ||
        fail "$name unpacked from the Windows intro is not the board's"
    done
    echo "ok: --unpack gives the board's pictures back"
    ;;

  *)
    fail "no such scenario"
    ;;
esac
