#!/usr/bin/python3
"""Skyfield (Debian package python3-skyfield, with python3-sgp4) as the peer of rigpilot's
orbit commands: the same element set seen from the same station.

  orbit_peer.py track TLEFILE CATALOG LAT LON HEIGHT_M FROM SECONDS STEP
      one line per STEP seconds: unix_time,azimuth,elevation,range_km,range_rate_km_s
  orbit_peer.py passes TLEFILE JOB...
      JOB is CATALOG:LAT:LON:HEIGHT_M:FROM:HOURS:MIN_ELEVATION; the jobs run side by side.
      One line per pass: job,aos,tca,max_elevation,los (job counts from 0, times in Unix
      seconds, UTC); AOS and LOS refined to 1 ms, TCA the least range, the greatest
      elevation to 1 ms
  orbit_peer.py bench TLEFILE FROM HOURS
      the passes of every set in TLEFILE over 24 h from 52.52 N 13.40 E, timed:
      "sets N passes P seconds S"; and one propagation step, timed: "step_us U"

FROM is Unix seconds. UT1 is taken as UTC (TT - UT1 = 69.184 s, the leap seconds of
2017-2022 and 32.184 s), as rigpilot does; polar motion is left out, as Skyfield does by default.
"""
import multiprocessing
import sys
import time

import numpy

from skyfield.api import EarthSatellite, load, wgs84
from skyfield.searchlib import find_discrete, find_maxima, find_minima

DAY_S = 86400.0
ts = load.timescale(delta_t=69.184)


def read_sets(path):
    lines = [l.rstrip("\r\n") for l in open(path) if l.strip() and not l.startswith("#")]
    sets = []
    i = 0
    while i < len(lines):
        name = None
        if not lines[i].startswith("1 "):
            name = lines[i].strip()
            i += 1
        sets.append((name, lines[i], lines[i + 1]))
        i += 2
    return sets


def satellite(path, catalog):
    for name, l1, l2 in read_sets(path):
        if int(l1[2:7]) == catalog:
            return EarthSatellite(l1, l2, name, ts)
    sys.exit("no set %d in %s" % (catalog, path))


def unix_time(t):
    return (t.ut1 - 2440587.5) * DAY_S


def at_unix(seconds):
    return ts.ut1_jd(2440587.5 + seconds / DAY_S)


def look(sat, station, t):
    d = (sat - station).at(t)
    alt, az, distance = d.altaz()
    _, _, rng, _, _, range_rate = d.frame_latlon_and_rates(station)
    return az.degrees, alt.degrees, distance.km, range_rate.km_per_s


def track(sat, station, start, seconds, step):
    times = [start + k * step for k in range(int(seconds // step) + 1)]
    t = at_unix(numpy.array(times))
    az, el, rng, rr = look(sat, station, t)
    for k, u in enumerate(times):
        print("%.3f,%.9f,%.9f,%.9f,%.9f" % (u, az[k], el[k], rng[k], rr[k]))


def passes(sat, station, start, hours, min_el):
    lines = []
    # Rises and sets sampled every 5 s and refined to 1 ms (Skyfield's own find_events works
    # to half a second and can miss a setting late in the window).
    t0, t1 = at_unix(start), at_unix(start + hours * 3600.0)
    ms = 0.001 / DAY_S

    def above(t):
        return look(sat, station, t)[1] >= min_el
    above.step_days = 5.0 / DAY_S

    def elevation(t):
        return look(sat, station, t)[1]
    elevation.step_days = 5.0 / DAY_S

    def distance(t):
        return look(sat, station, t)[2]
    distance.step_days = 5.0 / DAY_S

    times, ups = find_discrete(t0, t1, above, epsilon=ms)
    rise = None
    for t, up in zip(times, ups):
        if up:
            rise = unix_time(t)
        elif rise is not None:
            los = unix_time(t)
            tm, vm = find_maxima(at_unix(rise), at_unix(los), elevation, epsilon=ms)
            tc, _ = find_minima(at_unix(rise), at_unix(los), distance, epsilon=ms)
            if len(tc):
                tca = unix_time(tc[0])
            else:
                tca = rise if distance(at_unix(rise)) < distance(at_unix(los)) else los
            lines.append("%.3f,%.3f,%.6f,%.3f" % (rise, tca, max(vm) if len(vm) else elevation(at_unix(rise)), los))
            rise = None
    return lines


def passes_job(args):
    path, job = args
    catalog, lat, lon, height, start, hours, min_el = job.split(":")
    station = wgs84.latlon(float(lat), float(lon), elevation_m=float(height))
    return passes(satellite(path, int(catalog)), station, float(start), float(hours), float(min_el))


def bench(path, start, hours):
    station = wgs84.latlon(52.52, 13.40, 40.0)
    sets = read_sets(path)
    t0, t1 = at_unix(start), at_unix(start + hours * 3600.0)
    began = time.perf_counter()
    count = 0
    for name, l1, l2 in sets:
        sat = EarthSatellite(l1, l2, name, ts)
        _, events = sat.find_events(station, t0, t1)
        count += int((events == 0).sum())
    spent = time.perf_counter() - began
    print("sets %d passes %d seconds %.3f" % (len(sets), count, spent))
    sat = EarthSatellite(sets[0][1], sets[0][2], sets[0][0], ts)
    n = 2000
    began = time.perf_counter()
    for k in range(n):
        sat.model.sgp4_tsince(float(k))
    print("step_us %.3f" % ((time.perf_counter() - began) / n * 1e6))


if __name__ == "__main__":
    args = sys.argv
    if len(args) == 10 and args[1] == "track":
        station = wgs84.latlon(float(args[4]), float(args[5]), elevation_m=float(args[6]))
        track(satellite(args[2], int(args[3])), station, float(args[7]), float(args[8]), float(args[9]))
    elif len(args) >= 4 and args[1] == "passes":
        with multiprocessing.Pool(min(8, len(args) - 3)) as pool:
            results = pool.map(passes_job, [(args[2], job) for job in args[3:]])
        for k, lines in enumerate(results):
            for line in lines:
                print("%d,%s" % (k, line))
    elif len(args) == 5 and args[1] == "bench":
        bench(args[2], float(args[3]), float(args[4]))
    else:
        sys.exit(__doc__)
