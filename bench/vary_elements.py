#!/usr/bin/python3
"""Many element sets from a few real ones: vary_elements.py FILE COUNT writes COUNT sets on
standard output, each a real set of FILE with its node, argument of perigee and mean anomaly
turned and its mean motion changed by up to 1 %, its catalog number 80000 and up, its
checksums made anew. Only the sets of the first set's epoch year are taken, so that all are
of the same days.""" 
import random
import sys


def checksum(line):
    return str((sum(int(c) for c in line[:68] if c.isdigit()) + line[:68].count("-")) % 10)


def main(path, count):
    lines = [l.rstrip("\r\n") for l in open(path) if l.strip() and not l.startswith("#")]
    sets = []
    i = 0
    while i < len(lines):
        name = lines[i] if not lines[i].startswith("1 ") else "SAT"
        i += 0 if name == "SAT" else 1
        if not sets or lines[i][18:20] == sets[0][1][18:20]:
            sets.append((name, lines[i], lines[i + 1]))
        i += 2
    rng = random.Random(1)
    for k in range(count):
        name, l1, l2 = sets[k % len(sets)]
        cat = "%05d" % (80000 + k)
        node = (float(l2[17:25]) + rng.uniform(0, 360)) % 360
        argp = (float(l2[34:42]) + rng.uniform(0, 360)) % 360
        ma = (float(l2[43:51]) + rng.uniform(0, 360)) % 360
        n = float(l2[52:63]) * rng.uniform(0.99, 1.01)
        l1 = "1 " + cat + l1[7:68]
        l2 = "2 " + cat + l2[7:17] + "%8.4f" % node + l2[25:34] + "%8.4f" % argp + " " + "%8.4f" % ma + " " + \
            "%11.8f" % n + l2[63:68]
        print("%s V%d" % (name, k))
        print(l1 + checksum(l1))
        print(l2 + checksum(l2))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
