#!/usr/bin/env python3
"""Cuts one chunk record out of an Anvil region file (r.X.Z.mca) and writes its payload,
still compressed as the region stores it, to a small file for the tests.

Region layout: 1024 big-endian uint32 locations (sector offset << 8 | sector count, in
4096-byte sectors; slot = (z & 31) * 32 + (x & 31)), then 1024 timestamps. A record is a
big-endian uint32 length, one compression byte (2 = zlib), then length - 1 payload bytes.

usage: extract-chunk-record.py REGION LOCAL_X LOCAL_Z OUTPUT
"""
import struct
import sys


def extract(region_path, local_x, local_z):
    data = open(region_path, "rb").read()
    slot = (local_z & 31) * 32 + (local_x & 31)
    location = struct.unpack_from(">I", data, slot * 4)[0]
    start = (location >> 8) * 4096
    if location == 0 or start + 5 > len(data):
        sys.exit(f"no chunk at {local_x},{local_z}")
    length = struct.unpack_from(">I", data, start)[0]
    compression = data[start + 4]
    if compression != 2:
        sys.exit(f"compression {compression}, only zlib records are extracted")
    return data[start + 5 : start + 4 + length]


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    region, x, z, output = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    open(output, "wb").write(extract(region, x, z))
