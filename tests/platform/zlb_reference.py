#!/usr/bin/env python3
"""A reader and writer of the archive format written from its layout alone, with Python's zlib and
struct, so that the C++ archive code is checked against something it shares no code with.

  zlb_reference.py read ARCHIVE OUTDIR    prints the trailer and one line per record, writes each
                                          entry's data to OUTDIR/<index>
  zlb_reference.py write ARCHIVE PREFIXLEN NAME=FILE...
                                          writes an archive with PREFIXLEN bytes in front, each file
                                          compressed when that is shorter, the path part of NAME
                                          ("Main\\Update.dat") as its stored path
"""
import os
import struct
import sys
import zlib

TRAILER = struct.Struct("<IiiiqB11x")
RECORD = struct.Struct("<256s256sqqqqIBB")
assert TRAILER.size == 36 and RECORD.size == 550


def name_field(text):
    raw = text.encode("cp1257")
    return bytes([len(raw)]) + raw + bytes(255 - len(raw))


def read(archive, outdir):
    data = open(archive, "rb").read()
    crc, count, version, reg_size, reg_offset, packed = TRAILER.unpack(data[-36:])
    start = len(data) - 36 - reg_offset - reg_size
    assert zlib.crc32(data[start:len(data) - 36]) == crc, "archive crc"
    registry = data[start + reg_offset:start + reg_offset + reg_size]
    if packed:
        registry = zlib.decompress(registry)
    assert len(registry) == count * 550
    print(f"trailer version={version} count={count} packed={packed} start={start}")
    for i in range(count):
        name, path, size, csize, esize, offset, ecrc, method, level = RECORD.unpack_from(registry, i * 550)
        body = data[start + offset:]
        content = zlib.decompress(body[:csize]) if method == 0 else body[:size]
        assert len(content) == size and zlib.crc32(content) == ecrc, f"entry {i}"
        with open(os.path.join(outdir, str(i)), "wb") as out:
            out.write(content)
        path_text = path[1:1 + path[0]].decode("cp1257")
        zero_path = path == bytes(256)
        print(f"entry {i} name={name[1:1 + name[0]].decode('cp1257')} path={path_text} "
              f"zeropath={int(zero_path)} size={size} csize={csize} method={method} level={level}")


def write(archive, prefix_len, pairs):
    body = bytearray(b"P" * prefix_len)
    start = len(body)
    records = b""
    for pair in pairs:
        entry, source = pair.split("=", 1)
        folder, _, name = entry.rpartition("\\")
        content = open(source, "rb").read()
        packed = zlib.compress(content, 9)
        method = 0 if len(packed) < len(content) else 1
        stored = packed if method == 0 else content
        records += RECORD.pack(name_field(name), name_field(folder + "\\" if folder else ""),
                               len(content), len(stored) if method == 0 else 0, 0,
                               len(body) - start, zlib.crc32(content), method, 3 if method == 0 else 0)
        body += stored
    reg_offset = len(body) - start
    registry = zlib.compress(records, 9)
    body += registry
    crc = zlib.crc32(bytes(body[start:]))
    body += TRAILER.pack(crc, len(pairs), 2, len(registry), reg_offset, 1)
    open(archive, "wb").write(body)


if __name__ == "__main__":
    if sys.argv[1] == "read":
        read(sys.argv[2], sys.argv[3])
    else:
        write(sys.argv[2], int(sys.argv[3]), sys.argv[4:])
