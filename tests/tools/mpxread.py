#!/usr/bin/env python3
"""An independent reader of MPX 4.0 project files, for the tests of the MPX export.

Written from the published description of the MPX record format, with nothing taken from
the program's own code. It reads the file, checks what the tests rely on and prints a JSON
summary of the tasks: id, name, start (as year-month-day), duration in days and the
successors. Exit status 0 when the file passes, 1 with the reasons on stderr otherwise.

    mpxread.py FILE --date-order N    N: 0 month/day/year, 1 day/month/year, 2 year/month/day
"""
import argparse
import json
import re
import sys

# Task field numbers of record 61 (task definition) in MPX 4.0.
KNOWN_TASK_FIELDS = (
    set(range(1, 14)) | set(range(20, 26)) | set(range(30, 39)) | set(range(40, 49))
    | set(range(50, 69)) | set(range(70, 76)) | set(range(80, 100)) | set(range(120, 130))
    | set(range(140, 150)) | set(range(150, 160)) | set(range(160, 170)) | set(range(170, 180))
)
CONSTRAINT_TYPES = {
    "as soon as possible", "as late as possible", "must start on", "must finish on",
    "start no earlier than", "start no later than", "finish no earlier than", "finish no later than",
}
SUCCESSOR = re.compile(r"^(\d+)([SF])([SF])([+-])(\d+)$")


def split_fields(line, delim):
    """The fields of one record: a field that opens with a double quote runs to the
    closing one, and a doubled quote inside stands for one quote."""
    fields = []
    i, n = 0, len(line)
    while True:
        if i < n and line[i] == '"':
            i += 1
            text = []
            while True:
                if i >= n:
                    raise ValueError("a quoted field is not closed")
                if line[i] == '"':
                    if i + 1 < n and line[i + 1] == '"':
                        text.append('"')
                        i += 2
                        continue
                    i += 1
                    break
                text.append(line[i])
                i += 1
            # Blanks may follow a closing quote before the delimiter or the end.
            while i < n and line[i] == " ":
                i += 1
            if i < n and line[i] != delim:
                raise ValueError("text after a closing quote")
            fields.append("".join(text))
        else:
            j = line.find(delim, i)
            if j < 0:
                j = n
            fields.append(line[i:j])
            i = j
        if i >= n:
            return fields
        i += 1  # the delimiter


def parse_date(text, order):
    parts = re.split(r"[^0-9]+", text.strip())
    parts = [p for p in parts if p]
    if len(parts) != 3:
        return None
    a, b, c = (int(p) for p in parts)
    if order == 0:
        m, d, y = a, b, c
    elif order == 1:
        d, m, y = a, b, c
    else:
        y, m, d = a, b, c
    if not (1 <= m <= 12 and 1 <= d <= 31 and y >= 1000):
        return None
    return "%04d-%02d-%02d" % (y, m, d)


def read(path, order):
    errors = []
    with open(path, "rb") as f:
        data = f.read()
    text = data.decode("cp1252", errors="replace")
    lines = text.split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or not lines[0].upper().startswith("MPX") or len(lines[0]) < 4:
        return None, ["the first record is not MPX"]
    delim = lines[0][3]
    definition = None
    seen_project = False
    tasks = []
    for number, line in enumerate(lines[1:], start=2):
        if "\n" in line or "\r" in line:
            errors.append("line %d: a bare CR or LF" % number)
            continue
        try:
            fields = split_fields(line, delim)
        except ValueError as e:
            errors.append("line %d: %s" % (number, e))
            continue
        record = fields[0].strip()
        if record == "30":
            if definition is not None or tasks:
                errors.append("line %d: record 30 after the tasks' records" % number)
            seen_project = True
        elif record == "61":
            if not seen_project:
                errors.append("line %d: record 61 before record 30" % number)
            if tasks:
                errors.append("line %d: record 61 after a record 70" % number)
            try:
                definition = [int(x.strip()) for x in fields[1:]]
            except ValueError:
                errors.append("line %d: a field number that is no number" % number)
                definition = []
            for f in definition:
                if f not in KNOWN_TASK_FIELDS:
                    errors.append("line %d: unknown task field %d" % (number, f))
        elif record == "70":
            if definition is None:
                errors.append("line %d: record 70 before record 61" % number)
                continue
            values = fields[1:]
            if len(values) > len(definition):
                errors.append("line %d: %d fields for a definition of %d" % (number, len(values), len(definition)))
                continue
            task = dict(zip(definition, values))
            tasks.append((number, task))
        else:
            errors.append("line %d: unexpected record %r" % (number, record))
    summary = []
    ids = set()
    for index, (number, task) in enumerate(tasks, start=1):
        where = "line %d" % number
        tid = task.get(90, "")
        if tid != str(index):
            errors.append("%s: ID %r where %d was due" % (where, tid, index))
        ids.add(index)
        if 81 in task and task[81].strip().lower() not in ("yes", "no"):
            errors.append("%s: field 81 is %r" % (where, task[81]))
        start = None
        if 68 in task:
            start = parse_date(task[68], order)
            if start is None:
                errors.append("%s: field 68 %r is no date" % (where, task[68]))
        if 91 in task and task[91].strip().lower() not in CONSTRAINT_TYPES:
            errors.append("%s: field 91 %r is no constraint type" % (where, task[91]))
        duration = None
        if 40 in task:
            m = re.fullmatch(r"(\d+)d", task[40].strip())
            if not m:
                errors.append("%s: field 40 %r is not whole days" % (where, task[40]))
            else:
                duration = int(m.group(1))
        successors = []
        if task.get(71, ""):
            for item in task[71].split(","):
                m = SUCCESSOR.match(item.strip())
                if not m:
                    errors.append("%s: successor %r" % (where, item))
                    continue
                successors.append(item.strip())
        summary.append({"id": index, "name": task.get(1, ""), "start": start, "duration": duration,
                        "successors": successors})
    for t in summary:
        for s in t["successors"]:
            target = int(SUCCESSOR.match(s).group(1))
            if target not in ids:
                errors.append("task %d: successor %s names no task" % (t["id"], s))
    return {"tasks": summary}, errors


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("file")
    parser.add_argument("--date-order", type=int, default=0, choices=(0, 1, 2))
    args = parser.parse_args()
    summary, errors = read(args.file, args.date_order)
    if errors:
        for e in errors:
            print(e, file=sys.stderr)
        return 1
    json.dump(summary, sys.stdout, ensure_ascii=False, sort_keys=True)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
