#!/usr/bin/env bash
# The Windows build under wine, against the native build. Usage: run_windows.sh SCENARIO, with
# the environment that tests/windows/CMakeLists.txt sets.
#   prefix    makes the wine prefix that the other scenarios share
#   headless  the intro on the virtual machine built for Windows gives the native build's frames,
#             palette uploads, text screen and status, byte for byte, with the data file looked
#             up by each build's own host files, for each case of the table below; and the same
#             ten seconds of the tune
set -euo pipefail
scenario=$1
wine=${WINE:?} windows=${KELVARO_WINDOWS_BUILD_DIR:?} native=${KELVARO_NATIVE_BUILD:?}
work=$(mktemp -d /tmp/kelvaro-windows-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL ($scenario): $*" >&2
  exit 1
}

case "$scenario" in
  prefix)
    # The Windows build, which makes the folder, may run at the same time.
    mkdir -p "$(dirname "$WINEPREFIX")"
    "$wine" wineboot --init >"$work/wineboot.log" 2>&1 || {
      cat "$work/wineboot.log" >&2
      fail "wineboot could not make the prefix $WINEPREFIX"
    }
    # Until the prefix's registry is written out and its server has gone.
    "$(dirname "$wine")/wineserver64" --wait
    ;;

  headless)
    data="$native/kelvaro.exe"
    # name|what the current directory holds|the status both must end with|why
    cases=(
      "default|copy|0|the data file in the current directory: the whole run to the credits"
      "missing|none|2|no data file anywhere: the report of error 2"
      "short|short|100|a data file cut short inside the block: the report of error 100"
      "folder|folder|5|a folder under the data file's name: the report of error 5"
      "read-only|read-only|5|a read-only data file, whose write open DOS refused: error 5"
    )
    for row in "${cases[@]}"; do
      IFS='|' read -r name holds status why <<<"$row"
      for side in native windows; do
        dir="$work/$name-$side"
        mkdir "$dir"
        case "$holds" in
          copy) cp "$data" "$dir/kelvaro.exe" ;;
          short) head -c 100000 "$data" >"$dir/kelvaro.exe" ;;
          folder) mkdir "$dir/kelvaro.exe" ;;
          read-only) cp "$data" "$dir/kelvaro.exe" && chmod 444 "$dir/kelvaro.exe" ;;
        esac
      done
      (cd "$work/$name-native" && "$KELVARO_FRAME_DUMP" --host-files ../$name-native.dump) ||
        fail "$name: the native frame dump failed ($why)"
      (cd "$work/$name-windows" &&
        "$wine" "$windows/win/kelvaro-frame-dump.exe" --host-files ../$name-windows.dump) ||
        fail "$name: the Windows frame dump failed under wine ($why)"
      tail -1 "$work/$name-native.dump" | grep -qx "status $status" ||
        fail "$name: the native run ended with $(tail -1 "$work/$name-native.dump"), not status $status ($why)"
      cmp "$work/$name-native.dump" "$work/$name-windows.dump" >&2 ||
        fail "$name: the Windows build's dump differs from the native one ($why)"
      echo "ok: $name: $why"
    done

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

  *)
    fail "no such scenario"
    ;;
esac
