#!/usr/bin/env bash
# The door as a board runs it: a TCP listener on the loopback runs kelvaro --door for each
# caller, with the connection as its standard input and output.
#   door_socket.sh KELVARO CHECK DATA_FILE escape   a caller reads, sends Escape after five
#     seconds and reads to the end: only code page 437 and the ANSI subset, the first picture
#     the first frame's shape, the credits on rows 2 and 3 in blue and green, status 0
#   door_socket.sh KELVARO CHECK DATA_FILE hangup   a caller who goes away once the pictures
#     come ends the door within a second
set -euo pipefail
kelvaro=$1 check=$2 data=$3 scenario=$4
scratch=$(mktemp -d)
listener=
cleanup() {
  [ -n "$listener" ] && kill "$listener" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The door, started by the listener: its shell's process id and the door's status left in the
# scratch folder.
cat >"$scratch/door.sh" <<EOF
#!/usr/bin/env bash
echo \$\$ >"$scratch/pid"
KELVARO_DATA="$data" "$kelvaro" --door 2>"$scratch/stderr"
echo \$? >"$scratch/status"
EOF
chmod +x "$scratch/door.sh"

# A free port: the listener is up when a connection to it is taken.
for attempt in 1 2 3 4 5 6 7 8; do
  port=$((20000 + (RANDOM % 30000)))
  socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr" "EXEC:$scratch/door.sh" &
  listener=$!
  sleep 0.3
  if kill -0 "$listener" 2>/dev/null; then break; fi
  listener=
done
[ -n "$listener" ] || { echo "no listener"; exit 1; }

case "$scenario" in
  escape)
    # Reads for five seconds, sends Escape, reads until the door hangs up; what arrived in the
    # first four seconds is a moment of the animation.
    {
      sleep 5
      printf '\033'
      while kill -0 "$listener" 2>/dev/null; do sleep 0.2; done
    } | timeout 60 socat -t 1 - "TCP:127.0.0.1:$port" >"$scratch/stream.ans" &
    client=$!
    sleep 4
    cp "$scratch/stream.ans" "$scratch/moment.ans"
    wait "$client" || true
    for _ in $(seq 50); do [ -f "$scratch/status" ] && break; sleep 0.1; done
    [ "$(cat "$scratch/status")" = 0 ] || { echo "status $(cat "$scratch/status")"; exit 1; }
    [ ! -s "$scratch/stderr" ] || { cat "$scratch/stderr"; exit 1; }
    "$check" subset "$scratch/stream.ans"
    head -c "$("$check" cut "$scratch/moment.ans")" "$scratch/moment.ans" >"$scratch/cut.ans"
    ansilove -o "$scratch/moment.png" "$scratch/cut.ans" >/dev/null
    "$check" shape "$scratch/moment.png" "$data"
    ansilove -o "$scratch/end.png" "$scratch/stream.ans" >/dev/null
    "$check" credits "$scratch/end.png"
    ;;
  hangup)
    # Reads until the pictures come (the start-up before them, slow in a sanitizer build, sends
    # next to nothing), then goes.
    timeout 30 socat -u "TCP:127.0.0.1:$port" - | head -c 20000 >"$scratch/stream.ans" || true
    [ "$(wc -c <"$scratch/stream.ans")" -eq 20000 ] || { echo "no pictures were sent"; exit 1; }
    # The status is written when the door has ended (its shell may stay a zombie a little
    # longer, until the listener takes it).
    for tenth in $(seq 10); do
      if [ -f "$scratch/status" ]; then
        echo "the door ended within $tenth tenths of a second"
        [ ! -s "$scratch/stderr" ] || { cat "$scratch/stderr"; exit 1; }
        exit 0
      fi
      sleep 0.1
    done
    echo "the door still runs a second after the caller went"
    pkill -P "$(cat "$scratch/pid")" 2>/dev/null || true
    exit 1
    ;;
esac
