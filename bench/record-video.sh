#!/usr/bin/env bash
# What a video costs the recorder against ffmpeg alone: the wall time of kelvaro-record --video
# (the intro played, its frames fed to ffmpeg's picture pass, the finishing run), and the wall
# time of the same two ffmpeg runs with the same settings on the same frames read from a file
# (the encoder's own time: no recorder, no pipe). The frames are those the recorder feeds,
# caught once by an ffmpeg stand-in on PATH that copies them aside; then ROUNDS rounds, each
# one run of both, side by side so that the machine's load falls on both alike. Medians.
# Usage: bench/record-video.sh [BUILD_DIR] [ROUNDS] [FILE.EXT] [RECORDER OPTION]...
#   (default: build, 5, kelvaro.mp4: the default video)
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
name=${3:-kelvaro.mp4}
shift $(($# < 3 ? $# : 3))
record=$(find "$build" -name kelvaro-record -type f -perm -u+x -print -quit)
ffmpeg=$(command -v ffmpeg) || { echo "record-video: no ffmpeg on PATH" >&2; exit 2; }
[ -n "$record" ] && [ -f "$build/kelvaro.exe" ] || {
  echo "record-video: no kelvaro-record and kelvaro.exe in $build (build it first)" >&2
  exit 2
}
record=$(realpath "$record")
work=$(mktemp -d /tmp/kelvaro-record-video.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$build/kelvaro.exe" "$work/"

# The stand-in: notes each run's arguments, and tees the picture pass's input to a file.
mkdir "$work/catch"
cat >"$work/catch/ffmpeg" <<STANDIN
#!/usr/bin/env bash
printf '%s\0' "\$@" >"$work/run-\$\$.args"
for a in "\$@"; do
  if [ "\$a" = pipe:0 ]; then tee "$work/frames.raw" | "$ffmpeg" "\$@"; exit \${PIPESTATUS[1]}; fi
done
exec "$ffmpeg" "\$@"
STANDIN
chmod +x "$work/catch/ffmpeg"
(cd "$work" && PATH="$work/catch:$PATH" "$record" --video "caught-$name" --wav sound.wav "$@" 2>/dev/null)
picture_args=() finish_args=()
for file in $(ls -tr "$work"/run-*.args); do
  mapfile -d '' args <"$file"
  if printf '%s\n' "${args[@]}" | grep -qx pipe:0; then
    for a in "${args[@]}"; do
      case $a in
        pipe:0) picture_args+=("file:$work/frames.raw") ;;
        file:*picture.mkv) picture_args+=("file:$work/picture.mkv") ;;
        *) picture_args+=("$a") ;;
      esac
    done
  else
    # The finishing runs read the caught picture and the sound beside it.
    run=()
    for a in "${args[@]}"; do
      case $a in
        file:*picture.mkv) run+=("file:$work/picture.mkv") ;;
        file:*sound.wav) run+=("file:$work/sound.wav") ;;
        file:*palette.png) run+=("file:$work/palette.png") ;;
        file:*"$name".*) run+=("file:$work/alone-$name") ;;
        *) run+=("$a") ;;
      esac
    done
    finish_args+=("$(printf '%q ' "${run[@]}")")
  fi
done
[ -s "$work/frames.raw" ] || { echo "record-video: no frames were caught" >&2; exit 1; }
echo "record-video: $name, $(stat -c %s "$work/frames.raw") bytes of frames through the pipe"

now() { date +%s.%N; }
recorder_s=() alone_s=()
for round in $(seq "$rounds"); do
  start=$(now)
  (cd "$work" && "$record" --video "$name" "$@" 2>/dev/null)
  recorder_s+=("$(echo "$(now) - $start" | bc)")
  start=$(now)
  "$ffmpeg" "${picture_args[@]}"
  for run in "${finish_args[@]}"; do eval "\"$ffmpeg\" $run"; done
  alone_s+=("$(echo "$(now) - $start" | bc)")
  printf 'round %d: recorder %.2f s, ffmpeg alone %.2f s\n' "$round" "${recorder_s[-1]}" "${alone_s[-1]}"
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
rec=$(median "${recorder_s[@]}") alone=$(median "${alone_s[@]}")
printf 'median of %d: recorder %.2f s, ffmpeg alone %.2f s, ratio %.2f\n' "$rounds" "$rec" "$alone" \
  "$(echo "$rec / $alone" | bc -l)"
