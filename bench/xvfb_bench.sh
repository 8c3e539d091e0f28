# Sourced by the benchmarks that run the intro in a window: bench_on_xvfb NAME BUILD makes a
# work folder with the build's data file, starts an Xvfb of 1280x1024 for it (DISPLAY set), and
# has both go, with the program of intro_pid if one runs, when the script ends.
. "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/xvfb.sh"

bench_on_xvfb() {
  local name=$1 build=$2
  work=$(mktemp -d "/tmp/kelvaro-$name-XXXXXX")
  xvfb_pid="" intro_pid=""
  trap bench_cleanup EXIT
  cp "$build/kelvaro.exe" "$work/kelvaro.exe"
  start_xvfb "$work" 1280x1024x24 || {
    echo "$name: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    exit 1
  }
  export DISPLAY=$display
}

bench_cleanup() {
  [ -n "$intro_pid" ] && kill "$intro_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
