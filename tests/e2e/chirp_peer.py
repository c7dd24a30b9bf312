#!/usr/bin/python3
"""CHIRP's own CSV driver (Debian package chirp) as the peer of rigpilot's CHIRP exchange.

  chirp_peer.py write OUT.csv MEMORY...  CHIRP writes a CSV file of the memories MEMORY
  chirp_peer.py read FILE.csv          CHIRP reads FILE.csv; one MEMORY line per memory, then
                                       an "error: ..." line for each row it refused

MEMORY: number|frequency Hz|duplex|offset Hz|tone mode|rtone|ctone|dtcs|mode|name|comment|step
"""
import builtins
import sys

# CHIRP's loader opens its files with mode "rU", which Python 3.11 no longer takes.
_open = builtins.open


def _open_without_u(file, mode="r", *args, **kwargs):
    return _open(file, mode.replace("U", "") or "r", *args, **kwargs)


builtins.open = _open_without_u

from chirp import chirp_common  # noqa: E402
from chirp.drivers import generic_csv  # noqa: E402

FIELDS = ["number", "freq", "duplex", "offset", "tmode", "rtone", "ctone", "dtcs", "mode", "name", "comment",
          "tuning_step"]
TYPES = [int, int, str, int, str, float, float, int, str, str, str, float]


def write(path, memories):
    radio = generic_csv.CSVRadio(None)
    radio.erase_memory(0)
    for memory in memories:
        mem = chirp_common.Memory()
        for field, typ, value in zip(FIELDS, TYPES, memory.split("|")):
            setattr(mem, field, typ(value))
        radio.set_memory(mem)
    radio.save(path)


def read(path):
    radio = generic_csv.CSVRadio(path)
    for mem in radio.get_memories():
        if not mem.empty:
            print("|".join(str(getattr(mem, field)) for field in FIELDS))
    for error in radio.errors:
        print("error: " + error)


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3:])
    elif len(sys.argv) == 3 and sys.argv[1] == "read":
        read(sys.argv[2])
    else:
        sys.exit(__doc__)
