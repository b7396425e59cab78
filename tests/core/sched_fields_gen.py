#!/usr/bin/env python3
"""Writes the list of the chart record's fields, with their kinds and the kind of their
default, as an X-macro list: SCHED_FIELD(name, "kinds", default), the default being one
of DEFAULT_VALUE (a value, 0 included), DEFAULT_TODAY (from today's date),
DEFAULT_COMPUTED, DEFAULT_ALLOCATED, DEFAULT_AT_CREATION (set when the chart is made)
and DEFAULT_NONE (no default).

Input: the markdown design document that holds the record's field tables (the section
whose heading names the chart record `SCHED`). Every table row with five cells (field,
type, meaning, default, kind) is a field; the grid words described in prose beside the
tables are added with the kinds and defaults given there.

Usage: sched_fields_gen.py DESIGN.md > sched_fields.inc
"""
import re
import sys


def section(lines):
    start = None
    for i, line in enumerate(lines):
        if start is None:
            if line.startswith("# ") and "Chart record `SCHED`" in line:
                start = i
        elif line.startswith("**Interfaces**") or line.startswith("# "):
            return lines[start:i]
    if start is None:
        sys.exit("no section on the chart record")
    return lines[start:]


def cells(line):
    parts = [c.strip() for c in line.strip().strip("|").split("|")]
    return parts


KIND = re.compile(r"^[PFECMO](, [PFECMO])*$")


def default_kind(text):
    t = text.strip()
    if t == "computed":
        return "DEFAULT_COMPUTED"
    if t == "allocated":
        return "DEFAULT_ALLOCATED"
    if t == "set at creation":
        return "DEFAULT_AT_CREATION"
    if t in ("\u2014", "-", "--"):
        return "DEFAULT_NONE"
    if t == "today" or "current year" in t:
        return "DEFAULT_TODAY"
    return "DEFAULT_VALUE"


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
    fields = []
    grid = False
    for line in section(lines):
        if line.startswith("*Grid lines*"):
            grid = True
        elif line.startswith("*") and line.endswith("*"):
            grid = False
        if grid and line.startswith("`aVertGrid` ("):
            # aVertGrid and aVertGrid2: settings-block words; their defaults follow in prose.
            fields.append(("aVertGrid", "P", "grid"))
            fields.append(("aVertGrid2", "P", "grid"))
        if grid and line.startswith("- Between the arrays:"):
            for name in re.findall(r"`(n\w+HeadWork)`", line):
                fields.append((name, "C", "1"))
        if not line.startswith("| `"):
            continue
        row = cells(line)
        if len(row) != 5 or not KIND.match(row[4]):
            continue
        name = row[0].strip("`")
        fields.append((name, row[4], row[3]))
    print("// The chart record's fields with their kinds and the kind of their default, generated")
    print("// from the record's field tables by sched_fields_gen.py. Do not edit by hand.")
    print("// SCHED_FIELD(name, kinds, default)")
    for name, kind, default in fields:
        print("SCHED_FIELD(%s, %s, %s)" % (name, c_string(kind), default_kind(default)))


main()
