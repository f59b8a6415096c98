#!/usr/bin/python3
"""What other dBASE readers make of MERVIL's batch files.

The demo installation's bookings are exported by the mervil binary, a
prepared record is added with /ZE and a booking marked deleted with /DELETE;
python3-dbf, GDAL's ogrinfo and Perl's XBase must read every record with the
values worked out here from the booking lines (amounts, signs, tax keys,
dates of the window 1980-2079), and must see the deleted one as deleted.
Then a batch file that python3-dbf made itself is changed by /SINGLE (a
record replaced, one appended) and /DELETE, and python3-dbf reads the result.

    peer_readers_test.py <mervil binary> <demo directory>
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
from decimal import ROUND_HALF_UP, Decimal

import dbf

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness import check, summary  # noqa: E402

MERVIL = os.path.abspath(sys.argv[1])
DEMO = sys.argv[2]


# ---------------------------------------------------------------- the demo configuration

def read_config(path):
    """Fields (name, type, length, decimals), source text, account base, tax keys."""
    entries = []
    with open(path, "rb") as f:
        for raw in f.read().decode("cp437").split("\r\n"):
            if raw.startswith(";"):
                continue
            entries.append(raw.split(";", 1)[0])
    fields, at = [], 0
    while at < len(entries) and not entries[at].startswith("&"):
        if entries[at]:
            parts = [p for p in entries[at].split(",") if p]
            kind = parts[1][0]
            fields.append((parts[0], kind.upper(), int(parts[2]), int(parts[3]) if kind == "N" else 0))
        at += 1
    source, base = entries[at + 1], int(entries[at + 2])
    keys = []
    for entry in entries[at + 4:]:
        if entry.startswith("&"):
            break
        keys.append(int(entry))
    return fields, source, base, keys


FIELDS, SOURCE, BASE, KEYS = read_config(os.path.join(DEMO, "GSFIBU.CNF"))


def amount(value, decimals):
    """An N field's value: the shortest decimal form of the double, rounded half away from zero."""
    return Decimal(repr(float(value))).quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP) + 0


def window_date(text):
    year = int(text[6:8])
    year += 1900 if year >= 80 else 2000
    return datetime.date(year, int(text[3:5]), int(text[0:2]))


def key_text(key):
    text = str(key)
    return "0" + text if len(text) < 2 else text


def expected_from_booking(line):
    """The 18 values of the batch record of a booking line."""
    tokens = [t for t in line.split("@") if t][:6]
    tokens += [""] * (6 - len(tokens))
    digits = "".join(c for c in tokens[0] if c.isdigit())
    net = -float(tokens[3])
    rate = float(tokens[4])
    gross = net * (rate / 100 + 1)
    tax = gross - net
    key = key_text(KEYS[0] if rate > 13 else KEYS[1])
    date = window_date(tokens[2])
    dec = [f[3] for f in FIELDS]
    return ["VOQ", amount(int(digits), dec[1]), SOURCE, str(BASE + int(tokens[1])), amount(gross, dec[4]),
            amount(net, dec[5]), amount(tax, dec[6]), key, amount(rate, dec[8]), key, amount(0, dec[10]),
            amount(0, dec[11]), date, str(int(digits)), tokens[5], date, date, None]


def expected_from_single(lines):
    dec = [f[3] for f in FIELDS]
    date = window_date(lines[12])
    number = lambda k: amount(float(lines[k] or "0"), dec[k])
    return [lines[0], amount(int("".join(c for c in lines[1] if c.isdigit())), dec[1]), lines[2], lines[3],
            number(4), number(5), number(6), key_text(lines[7]), number(8), key_text(lines[9]), number(10),
            number(11), date, lines[13], lines[14], date, date, None]


# ---------------------------------------------------------------- the readers

def normal(kind, decimals, value):
    """A reader's value as expected_* gives it."""
    if value is None or value == "" or value == "(null)":
        return None
    if kind == "C":
        text = str(value).rstrip(" ")
        return text or None
    if kind == "N":
        return Decimal(str(value)).quantize(Decimal(1).scaleb(-decimals)) + 0
    if kind == "D":
        if isinstance(value, datetime.date):
            return value
        digits = str(value).replace("/", "").replace("-", "")
        return datetime.date(int(digits[:4]), int(digits[4:6]), int(digits[6:8]))
    raise ValueError(kind)


def read_python_dbf(path):
    table = dbf.Table(path)
    table.open()
    try:
        check(table.codepage.name == "cp437", f"{path}: python3-dbf sees code page {table.codepage}")
        rows = [(dbf.is_deleted(r), [normal(f[1], f[3], r[i]) for i, f in enumerate(FIELDS)]) for r in table]
        return [n.upper() for n in table.field_names], rows
    finally:
        table.close()


def read_ogrinfo(path):
    """GDAL leaves deleted records out."""
    out = subprocess.run(["ogrinfo", "--config", "SHAPE_ENCODING", "CP437", "-q", "-al", path],
                         capture_output=True, check=True).stdout.decode("utf-8")
    rows, current = [], None
    for line in out.splitlines():
        if line.startswith("OGRFeature("):
            current = {}
            rows.append(current)
        elif current is not None and line.startswith("  ") and " = " in line:
            head, value = line[2:].split(" = ", 1)
            current[head.split(" (", 1)[0]] = value
    return [[normal(f[1], f[3], row.get(f[0])) for f in FIELDS] for row in rows]


PERL_RECORDS = r'''
use XBase;
my $t = new XBase $ARGV[0] or die XBase->errstr;
binmode STDOUT;
for my $i (0 .. $t->last_record) {
    my ($deleted, @values) = $t->get_record($i);
    print join("\x1f", $deleted ? 1 : 0, map { defined $_ ? $_ : "\x1e" } @values), "\n";
}
'''


def read_perl_xbase(path):
    out = subprocess.run(["perl", "-e", PERL_RECORDS, path], capture_output=True, check=True).stdout
    rows = []
    for line in out.decode("cp437").split("\n")[:-1]:
        deleted, *values = line.split("\x1f")
        rows.append((deleted == "1", [None if v == "\x1e" else normal(f[1], f[3], v) for f, v in zip(FIELDS, values)]))
    return rows


def run(args, cwd, expected_code):
    done = subprocess.run([MERVIL] + args, cwd=cwd, capture_output=True)
    check(done.returncode == expected_code,
          f"mervil {' '.join(args)} ended with {done.returncode}, expected {expected_code}: {done.stdout!r}")


def compare(name, expected, got):
    check(len(got) == len(expected), f"{name}: {len(got)} records, expected {len(expected)}")
    for r, (want, have) in enumerate(zip(expected, got)):
        for k, (w, h) in enumerate(zip(want, have)):
            check(w == h, f"{name}: record {r + 1} field {k} ({FIELDS[k][0]}): {h!r}, expected {w!r}")


# ---------------------------------------------------------------- the demo bookings

work = tempfile.mkdtemp(prefix="mervil_peer_")
try:
    for name in ("GSFIBU.CNF", "BUCHUNG.DAT", "EINZBUCH.DAT"):
        shutil.copy(os.path.join(DEMO, name), work)
    with open(os.path.join(work, "BUCHUNG.DAT"), "rb") as f:
        booking_lines = [l for l in f.read().decode("cp437").split("\r\n") if l]
    with open(os.path.join(work, "EINZBUCH.DAT"), "rb") as f:
        single_lines = f.read().decode("cp437").split("\r\n")[:15]
    check(any(window_date(l.split("@")[2]).year >= 2000 for l in booking_lines),
          "the demo bookings have none from 2000 on")

    run(["buchung.dat", "STAPEL.DBF"], work, 0)
    run(["/ZE", "einzbuch.dat", "STAPEL.DBF"], work, 0)
    deleted_number = "".join(c for c in booking_lines[1].split("@")[0] if c.isdigit())
    run(["/DELETE", "buchung.dat", "STAPEL.DBF", deleted_number], work, 0)

    batch = os.path.join(work, "STAPEL.DBF")
    expected = [expected_from_booking(l) for l in booking_lines] + [expected_from_single(single_lines)]
    names, rows = read_python_dbf(batch)
    check(names == [f[0] for f in FIELDS], f"field names {names}")
    check([d for d, _ in rows] == [i == 1 for i in range(len(expected))], "python3-dbf: deletion flags")
    compare("python3-dbf", expected, [v for _, v in rows])
    perl_rows = read_perl_xbase(batch)
    check([d for d, _ in perl_rows] == [i == 1 for i in range(len(expected))], "XBase: deletion flags")
    compare("XBase", expected, [v for _, v in perl_rows])
    compare("ogrinfo", expected[:1] + expected[2:], read_ogrinfo(batch))
    print(f"demo: {len(expected)} records, record 2 deleted")

    # ------------------------------------------------------------ a batch file python3-dbf made

    layout = []
    for name, kind, length, decimals in FIELDS:
        layout.append(f"{name} N({length},{decimals})" if kind == "N" else f"{name} D" if kind == "D"
                      else f"{name} C({length})")
    theirs = os.path.join(work, "FREMD.DBF")
    table = dbf.Table(theirs, "; ".join(layout), codepage="cp437", dbf_type="db3")
    table.open(dbf.READ_WRITE)
    old = ["VOQ", 999, "alt", "1", 1.0, 1.0, 0.0, "00", 0.0, "00", 0.0, 0.0, datetime.date(1993, 1, 1), "999", "alt",
           datetime.date(1993, 1, 1), datetime.date(1993, 1, 1), "GSFIBU"]
    for number in (1003, 1001, 998):
        table.append(tuple([old[0], number] + old[2:13] + [str(number)] + old[14:]))
    table.close()

    run(["/SINGLE", "buchung.dat", "FREMD.DBF", "1001"], work, 0)   # replaced
    run(["/SINGLE", "buchung.dat", "FREMD.DBF", "RE-1005"], work, 10)  # appended
    run(["/DELETE", "buchung.dat", "FREMD.DBF", "998"], work, 0)
    run(["/DELETE", "buchung.dat", "FREMD.DBF", "4711"], work, 252)

    def old_record(number):
        values = [normal(f[1], f[3], v) for f, v in zip(FIELDS, old)]
        values[1], values[13] = Decimal(number), str(number)
        return values

    by_number = {int("".join(c for c in l.split("@")[0] if c.isdigit())): l for l in booking_lines}
    replaced = expected_from_booking(by_number[1001])
    replaced[17] = "GSFIBU"  # a field after the 17th keeps what it held
    expected = [old_record(1003), replaced, old_record(998), expected_from_booking(by_number[1005])]
    _, rows = read_python_dbf(theirs)
    check([d for d, _ in rows] == [False, False, True, False], f"python3-dbf file: deletion flags {[d for d, _ in rows]}")
    compare("python3-dbf file", expected, [v for _, v in rows])
    print("python3-dbf file: 1 replaced, 1 appended, 1 deleted")
finally:
    shutil.rmtree(work)

sys.exit(summary("peer reader"))
