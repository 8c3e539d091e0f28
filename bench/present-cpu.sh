#!/usr/bin/env bash
# What the intro costs the machine while it animates in its default window: the CPU time of
# the whole process (all its threads) per second of animation, and its voluntary context
# switches per second, with SDL's default renderer, with SDL_RENDER_DRIVER=software, and with
# SDL_RENDER_DRIVER=opengl (the accelerated path, even where OpenGL runs on the processor), and
# the scanlines of --crt with the default and the software renderer.
# It runs its own Xvfb (1280x1024, so the window opens at 960x720), lets the fade-in pass,
# measures SECONDS of animation, then ends the run with Escape to the window.
# Usage: bench/present-cpu.sh [BUILD_DIR] [SECONDS]   (default: build, 15)
set -euo pipefail
. "$(dirname "$0")/xvfb_bench.sh"
build=${1:-build}
seconds=${2:-15}
settle_s=4 # window shown -> fade-in (about 1.9 s) and the 500 ms pause are over

find_in_build() { find "$build" -name "$1" -type f -perm -u+x -print -quit; }
kelvaro=$(find_in_build kelvaro)
poke=$(find_in_build x_window_poke)
[ -n "$kelvaro" ] && [ -f "$build/kelvaro.exe" ] || {
  echo "present-cpu: no kelvaro and kelvaro.exe in $build (build it first)" >&2
  exit 2
}
[ -n "$poke" ] || {
  echo "present-cpu: no x_window_poke in $build (build the tests too)" >&2
  exit 2
}
kelvaro=$(realpath "$kelvaro") poke=$(realpath "$poke")

bench_on_xvfb present-cpu "$build"
ticks_per_s=$(getconf CLK_TCK)

# utime + stime of the process in clock ticks: the threads that ended are counted too.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Voluntary context switches: of the main thread, and summed over the threads alive now.
switches_main() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status"; }
switches_all() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'; }

# measure LABEL [VAR=VALUE | -u VAR]... [-- KELVARO_OPTION...]
measure() {
  local label=$1 environment=() options=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do environment+=("$1"); shift; done
  [ $# -gt 0 ] && shift && options=("$@")
  (cd "$work" && exec env "${environment[@]}" "$kelvaro" "${options[@]}" </dev/null >"$work/stdout" 2>"$work/stderr") &
  intro_pid=$!
  "$poke" kelvaro key Shift_L >/dev/null || {
    echo "present-cpu: no window appeared ($label): $(cat "$work/stderr")" >&2
    exit 1
  }
  sleep "$settle_s"
  local threads cpu0 main0 all0 cpu1 main1 all1
  cpu0=$(cpu_ticks "$intro_pid") main0=$(switches_main "$intro_pid") all0=$(switches_all "$intro_pid")
  sleep "$seconds"
  cpu1=$(cpu_ticks "$intro_pid") main1=$(switches_main "$intro_pid") all1=$(switches_all "$intro_pid")
  threads=$(ls "/proc/$intro_pid/task" | wc -l)
  "$poke" kelvaro key Escape >/dev/null || true
  for _ in $(seq 200); do kill -0 "$intro_pid" 2>/dev/null || break; sleep 0.1; done
  kill "$intro_pid" 2>/dev/null || true
  wait "$intro_pid" 2>/dev/null || true
  intro_pid=""
  awk -v label="$label" -v s="$seconds" -v hz="$ticks_per_s" -v c0="$cpu0" -v c1="$cpu1" \
    -v m0="$main0" -v m1="$main1" -v a0="$all0" -v a1="$all1" -v t="$threads" 'BEGIN {
      printf "%-26s %6.3f s CPU per s  %7.1f vol. switches/s (main thread)  %7.1f (all %d threads)\n",
        label, (c1 - c0) / hz / s, (m1 - m0) / s, (a1 - a0) / s, t }'
}

echo "Xvfb 1280x1024, default window, ${seconds} s of animation each:"
measure "default renderer" -u SDL_RENDER_DRIVER
measure "SDL_RENDER_DRIVER=software" SDL_RENDER_DRIVER=software
measure "SDL_RENDER_DRIVER=opengl" SDL_RENDER_DRIVER=opengl
measure "--crt, default renderer" -u SDL_RENDER_DRIVER -- --crt
measure "--crt, software renderer" SDL_RENDER_DRIVER=software -- --crt
