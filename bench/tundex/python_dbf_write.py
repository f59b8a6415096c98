#!/usr/bin/python3
"""Writes a CSV (UTF-8, column types in the .csvt beside it) as a dBASE III
file with python3-dbf, for the TUNDEX benchmark to compare with.

    python_dbf_write.py <file.csv> <out.dbf>
"""
import csv
import datetime
import os
import re
import sys

import dbf


def field_layout(csvt_path, names):
    with open(csvt_path, encoding="ascii") as f:
        types = next(csv.reader(f))
    layout = []
    for name, t in zip(names, types):
        m = re.fullmatch(r"(\w+)(?:\((\d+)(?:\.(\d+))?\))?", t.strip())
        kind, width, decimals = m.group(1), m.group(2), m.group(3) or "0"
        if kind == "Integer":
            layout.append(f"{name} N({width},0)")
        elif kind == "Real":
            layout.append(f"{name} N({width},{decimals})")
        elif kind == "Date":
            layout.append(f"{name} D")
        else:
            layout.append(f"{name} C({width})")
    return layout


def main():
    csv_path, out_path = sys.argv[1], sys.argv[2]
    with open(csv_path, encoding="utf-8", newline="") as f:
        reader = csv.reader(f)
        names = next(reader)
        rows = list(reader)
    layout = field_layout(os.path.splitext(csv_path)[0] + ".csvt", names)
    kinds = [s.split()[1][0] for s in layout]
    table = dbf.Table(out_path, "; ".join(layout), codepage="cp437", dbf_type="db3")
    table.open(dbf.READ_WRITE)
    for row in rows:
        values = []
        for kind, v in zip(kinds, row):
            if v == "":
                values.append(None)
            elif kind == "N":
                values.append(float(v) if "." in v else int(v))
            elif kind == "D":
                values.append(datetime.date.fromisoformat(v))
            else:
                values.append(v)
        table.append(tuple(values))
    table.close()


if __name__ == "__main__":
    main()
