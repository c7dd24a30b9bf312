#!/usr/bin/python3
"""cat_answer.py PORT COUNT: opens PORT raw, sends "FA;" COUNT times, one after the other's
answer, and prints the median and the 95th percentile of the answer time in milliseconds."""
import os
import select
import sys
import termios
import time
import tty

path, count = sys.argv[1], int(sys.argv[2])
fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
tty.setraw(fd)
termios.tcflush(fd, termios.TCIOFLUSH)
times = []
for _ in range(count):
    start = time.monotonic()
    os.write(fd, b"FA;")
    got = b""
    while not got.endswith(b";"):
        ready, _, _ = select.select([fd], [], [], 2.0)
        if not ready:
            sys.exit("no answer to FA;")
        got += os.read(fd, 64)
    times.append((time.monotonic() - start) * 1000)
    if not got.startswith(b"FA") or len(got) != 14:
        sys.exit("not an answer to FA;: %r" % got)
times.sort()
print("%.2f %.2f" % (times[len(times) // 2], times[int(len(times) * 0.95)]))
