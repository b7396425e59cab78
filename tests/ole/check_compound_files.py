#!/usr/bin/env python3
"""Reads every compound file the tests wrote with olefile, a reader we did not write, and
compares it with the listing the test wrote beside it: the entries, the class ids of the
storages and the sizes of the streams. A file with a ".chart" companion holds an embedded
chart (under "Obj1", or at its root when the companion says "root"): its entries are
exactly those of an embedded chart, its class is the chart class, its "\\x01CompObj" gives
the user type and the format, and its CONTENTS equals the chart file the test wrote.
Fails, not skips, when olefile is missing or no file was written."""
import json
import os
import struct
import sys

CHART_CLSID = "6B2E51A4-93D0-4C7E-A15B-2F08C9E3D417"


def fail(msg):
    print("FAIL: " + msg)
    return 1


def parse_compobj(data):
    """The ANSI part of the published layout: 28-byte header, user type, format."""
    if data[:12] != bytes([1, 0, 0xFE, 0xFF, 3, 0x0A, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF]):
        raise ValueError("CompObj header")
    at = 28
    (n,) = struct.unpack_from("<I", data, at)
    at += 4
    user_type = data[at:at + n].rstrip(b"\0").decode("ascii")
    at += n
    (mark,) = struct.unpack_from("<I", data, at)
    at += 4
    if mark in (0xFFFFFFFF, 0xFFFFFFFE):
        (fmt,) = struct.unpack_from("<I", data, at)
        fmt = "#%d" % fmt
    elif mark == 0:
        fmt = ""
    else:
        fmt = data[at:at + mark].rstrip(b"\0").decode("ascii")
    return user_type, fmt


def check(folder, base):
    import olefile
    errors = 0
    path = os.path.join(folder, base + ".cfb")
    listing = [json.loads(line) for line in open(os.path.join(folder, base + ".listing")) if line.strip()]
    if not olefile.isOleFile(path):
        return fail(base + ": not a compound file to olefile")
    ole = olefile.OleFileIO(path)
    found = set("/".join(e) for e in ole.listdir(streams=True, storages=True))
    listed = set(e["path"] for e in listing if e["path"])
    if found != listed:
        errors += fail("%s: entries %s, listed %s" % (base, sorted(found), sorted(listed)))
    for e in listing:
        if e["kind"] == "stream":
            size = ole.get_size(e["path"])
            if size != e["size"]:
                errors += fail("%s: %r is %d bytes, listed %d" % (base, e["path"], size, e["size"]))
        else:
            clsid = ole.root.clsid if not e["path"] else ole.getclsid(e["path"])
            want = "" if e["clsid"] == "00000000-0000-0000-0000-000000000000" else e["clsid"]
            if (clsid or "") != want:
                errors += fail("%s: %r has class %r, listed %r" % (base, e["path"], clsid, e["clsid"]))
    chart = os.path.join(folder, base + ".chart")
    if os.path.exists(chart):
        where = open(os.path.join(folder, base + ".where")).read().strip()
        prefix = "" if where == "root" else "Obj1/"
        want = {prefix + "\x01CompObj", prefix + "CONTENTS"}
        if prefix:
            want.add("Obj1")
        if found != want:
            errors += fail("%s: embedded chart entries %s" % (base, sorted(found)))
        else:
            clsid = ole.root.clsid if not prefix else ole.getclsid("Obj1")
            if clsid != CHART_CLSID:
                errors += fail("%s: class %r" % (base, clsid))
            user_type, fmt = parse_compobj(ole.openstream(prefix + "\x01CompObj").read())
            if (user_type, fmt) != ("Korbo Schedule", "Embed Source"):
                errors += fail("%s: CompObj gives %r, %r" % (base, user_type, fmt))
            contents = ole.openstream(prefix + "CONTENTS").read()
            if not contents.startswith(b"KV400"):
                errors += fail("%s: CONTENTS starts %r" % (base, contents[:5]))
            if contents != open(chart, "rb").read():
                errors += fail("%s: CONTENTS differs from the chart file written" % base)
    ole.close()
    return errors


def main():
    try:
        import olefile  # noqa: F401
    except ImportError:
        return fail("python3-olefile is not installed")
    folder = sys.argv[1]
    if not os.path.isdir(folder):
        return fail("no compound files were written to " + folder)
    bases = sorted(f[:-4] for f in os.listdir(folder) if f.endswith(".cfb"))
    if not bases:
        return fail("no compound files were written to " + folder)
    errors = sum(check(folder, b) for b in bases)
    charts = sum(1 for b in bases if os.path.exists(os.path.join(folder, b + ".chart")))
    print("%d compound files read, %d of them embedded charts, %d errors" % (len(bases), charts, errors))
    return 1 if errors or not charts else 0


if __name__ == "__main__":
    sys.exit(main())
