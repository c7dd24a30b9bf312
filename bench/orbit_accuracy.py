#!/usr/bin/python3
"""rigpilot's looks and passes beside Skyfield's, unrounded: orbit_accuracy.py ORBIT_NUMBERS
TLEFILE prints the largest differences over the sets and stations of the end-to-end test
(every minute of a day; the passes of that day above 0 degrees)."""
import subprocess
import sys

PEER = "tests/e2e/orbit_peer.py"
STATIONS = [(52.52083333333333, 13.375, 0.0), (-33.87, 151.21, 58.0)]
SATELLITES = [(25544, 1516492800), (27607, 1516492800), (43017, 1516492800), (7530, 1516492800),
              (24278, 1516492800), (44909, 1664582400), (9880, 1516492800), (40732, 1516492800),
              (41866, 1516492800)]


def rows(argv):
    out = subprocess.run(argv, check=True, capture_output=True, text=True).stdout
    return [[float(x) for x in line.split(",")] for line in out.splitlines() if line]


def main(numbers, tle):
    worst = [0.0] * 4
    passes = [0.0] * 4
    count = 0
    unmatched = 0
    jobs = []
    for lat, lon, h in STATIONS:
        for cat, day in SATELLITES:
            args = [tle, str(cat), repr(lat), repr(lon), repr(h), str(day)]
            ours = rows([numbers, "track"] + args + ["86400", "60"])
            theirs = rows(["/usr/bin/python3", PEER, "track"] + args + ["86400", "60"])
            for a, b in zip(ours, theirs):
                daz = abs(a[1] - b[1])
                daz = min(daz, 360 - daz)
                if abs(b[2]) < 85:
                    worst[0] = max(worst[0], daz)
                worst[1] = max(worst[1], abs(a[2] - b[2]))
                worst[2] = max(worst[2], abs(a[3] - b[3]))
                worst[3] = max(worst[3], abs(a[4] - b[4]))
            jobs.append((args, "%d:%r:%r:%r:%d:24:0" % (cat, lat, lon, h, day)))
    theirs = {}
    for r in rows(["/usr/bin/python3", PEER, "passes", tle] + [j for _, j in jobs]):
        theirs.setdefault(int(r[0]), []).append(r[1:])
    for k, (args, _) in enumerate(jobs):
        ours = rows([numbers, "passes"] + args + ["24", "0"])
        if len(ours) != len(theirs.get(k, [])):
            unmatched += 1
        for a, b in zip(ours, theirs.get(k, [])):
            passes[0] = max(passes[0], abs(a[0] - b[0]))
            passes[1] = max(passes[1], abs(a[1] - b[1]))
            passes[2] = max(passes[2], abs(a[3] - b[3]))
            passes[3] = max(passes[3], abs(a[2] - b[2]))
            count += 1
    print("azimuth %.5f deg, elevation %.5f deg, range %.2f m, range rate %.3f m/s; %d passes: "
          "AOS %.3f s, TCA %.3f s, LOS %.3f s, maximum elevation %.5f deg; %d day(s) with another number of passes"
          % (worst[0], worst[1], worst[2] * 1000, worst[3] * 1000, count, passes[0], passes[1], passes[2], passes[3],
             unmatched))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
