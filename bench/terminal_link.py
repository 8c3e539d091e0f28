#!/usr/bin/env python3
"""The intro in a terminal behind a slow link: kelvaro runs in a 160x50 pseudo-terminal with no
display, and its output is read no faster than the link's rate. Prints, for each rate, the frames
the terminal got while the picture was up, the bytes, and how long Escape took to bring back the
normal screen (the closing fades take 3.84 s of that on any link).

Usage: bench/terminal_link.py KELVARO DATA_FILE [RATE_KB_PER_S ...]   (0 = as fast as it goes)
Example: bench/terminal_link.py build/src/kelvaro build/kelvaro.exe 0 1000 256 64 16
"""
import os
import pty
import re
import select
import shutil
import struct
import sys
import tempfile
import time
import fcntl
import termios

COLUMNS, ROWS = 160, 50
ANIMATION_S = 6.0  # after the fade-in, before Escape
START_S = 5.0      # the start and the fade-in


def run(kelvaro, data_file, rate, mode):
    work = tempfile.mkdtemp(prefix="kelvaro-link-")
    shutil.copy(data_file, os.path.join(work, "kelvaro.exe"))
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(work)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(TERM="xterm-256color", COLORTERM="truecolor", SDL_AUDIODRIVER="dummy",
                   KELVARO_TERMINAL=mode)
        os.execve(kelvaro, [kelvaro], env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
    start = time.monotonic()
    data = bytearray()
    escape_at = leave_at = None
    while True:
        now = time.monotonic()
        if escape_at is None and now - start > START_S + ANIMATION_S:
            os.write(fd, b"\x1b")
            escape_at = now
        if rate > 0 and (now - start) * rate - len(data) < 1:
            time.sleep(0.005)  # the link has carried all it could so far
            continue
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            limit = 4096 if rate == 0 else max(1, min(4096, int((now - start) * rate - len(data))))
            try:
                got = os.read(fd, limit)
            except OSError:
                break
            if leave_at is None and b"\x1b[?1049l" in bytes(data[-16:]) + got:
                leave_at = time.monotonic()
            data += got
        if os.waitpid(pid, os.WNOHANG)[0]:
            break
    shutil.rmtree(work)
    text = bytes(data)
    picture = text[text.find(b"\x1b[?1049h"):text.find(b"\x1b[?1049l")]
    if mode == "symbols":
        # A frame draws its changed cells from the top down: a move upwards begins the next.
        rows = [int(m.group(1)) for m in re.finditer(rb"\x1b\[(\d+);\d+H", picture)]
        frames = 1 + sum(1 for a, b in zip(rows, rows[1:]) if b < a) if rows else 0
    else:
        frames = len(re.findall(rb"\x1bP[0-9;]*q", picture))
    leave = leave_at - escape_at if leave_at and escape_at else float("nan")
    print(f"{mode:8} {rate / 1000:6.0f} kB/s: {frames:4d} frames, {len(picture) / 1e6:6.2f} MB, "
          f"Escape to the normal screen {leave:.2f} s")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    kelvaro, data_file = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rates = [float(r) * 1000 for r in sys.argv[3:]] or [0, 256000, 64000, 16000]
    for mode in ("symbols", "sixels"):
        for rate in rates:
            run(kelvaro, data_file, rate, mode)


if __name__ == "__main__":
    main()
