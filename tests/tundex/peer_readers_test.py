#!/usr/bin/python3
"""What other dBASE readers make of TUNDEX's files.

VOQ databases are built here byte by byte (masks of versions 0 to 3, every
field type, empty values, umlauts, deleted records, a record count of 0, the
demo database), converted by the tundex binary, and read back by python3-dbf,
GDAL's ogrinfo and Perl's XBase. Each reader must give the values of the VOQ
records as TUNDEX's rules turn them into dBASE values. The .NDX files are
walked in key order by Perl's XBase::Index, and every record must be found
again with find_eq.

    peer_readers_test.py <tundex binary> <demo directory>
"""
import datetime
import os
import shutil
import struct
import subprocess
import sys
import tempfile
from decimal import ROUND_HALF_UP, Decimal

import dbf

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness import check, summary  # noqa: E402

TUNDEX = os.path.abspath(sys.argv[1])
DEMO = sys.argv[2]


# ---------------------------------------------------------------- fixtures

def mask_bytes(version, fields):
    """fields: (name, type, length); names in code page 437 (bytes)."""
    offset = (0, 100, 1000, 2000)[version]
    out = [b"%d" % (offset + len(fields))]
    for row, (name, ftype, length) in enumerate(fields):
        out += [name, b"20", b"%d" % (row + 2), b"%d" % ftype, b"%d" % length, b"%d" % length]
        if version >= 1:
            out.append(b"Vorgabe " * 25)  # a default value of 200 characters
        if version >= 2:
            out += [b"", b"m"]
        if version >= 3:
            out += [b"Zusatz", b"kurz", b"7"]
    out += [b"1", b"1", b"78", b"20", b"1", b"Maske$"]
    out += [b"%d" % (i + 1) for i in range(len(fields))] + [b"-"] + [b"0"] * len(fields)
    return b"\r\n".join(out) + b"\r\n"


def database_bytes(fields, records, count=None):
    """records: (values, end byte); values are bytes, NUL-padded unless they fill the field."""
    data = struct.pack("<H", len(records) if count is None else count)
    for values, end in records:
        for (_, _, length), value in zip(fields, values):
            data += value[:length].ljust(length, b"\0")
        data += end
    return data


# ---------------------------------------------------------------- expected values

def number_prefix(text):
    """The decimal number at the start of a value, as the C library's atof reads it."""
    s = text.lstrip(" \t")
    i = 0
    if s[:1] in ("+", "-"):
        i = 1
    start = i
    while i < len(s) and s[i].isdigit():
        i += 1
    if i < len(s) and s[i] == ".":
        i += 1
        while i < len(s) and s[i].isdigit():
            i += 1
    if not any(c.isdigit() for c in s[start:i]):
        return "0"
    return s[:i]


def expected_value(ftype, length, raw):
    """The dBASE value of a VOQ value: ('C', text), ('N', Decimal), ('D', 'YYYYMMDD'), ('L', bool) or None."""
    value = raw.split(b"\0", 1)[0]
    text = value.decode("cp437")
    if ftype in (2, 3, 6):
        if value == b"":
            return None
        places = Decimal(1) if ftype == 2 else Decimal("0.01")
        return ("N", Decimal(number_prefix(text)).quantize(places, rounding=ROUND_HALF_UP))
    if ftype == 4:
        if value == b"":
            return None
        digits = number_prefix(text).split(".")[0]
        return ("L", int(digits or "0") > 0)
    if ftype == 5:
        if len(text) < 8 or not all(text[i].isdigit() for i in (0, 1, 3, 4, 6, 7)):
            return None
        year = int(text[6:8])
        if len(text) >= 10 and text[8:10].isdigit():
            year = year * 100 + int(text[8:10])
        else:
            year += 1900 if year >= 80 else 2000
        try:
            return ("D", datetime.date(year, int(text[3:5]), int(text[0:2])).strftime("%Y%m%d"))
        except ValueError:
            return None  # no calendar date: the dBASE date stays blank
    return ("C", text.rstrip(" ")) if text.strip(" ") else None


def expected_rows(fields, records):
    """Values as the database file holds them: no longer than their field."""
    return [[expected_value(t, n, v[:n]) for (_, t, n), v in zip(fields, values)]
            for values, end in records if end == b"\xdb"]


# ---------------------------------------------------------------- the readers

def normal(kind, value):
    """A reader's value in the form of expected_value."""
    if value is None or value == "" or value == "(null)":
        return None
    if kind == "C":
        text = str(value).rstrip(" ")
        return ("C", text) if text else None
    if kind == "N":
        return ("N", Decimal(str(value)))
    if kind == "D":
        if isinstance(value, datetime.date):
            return ("D", value.strftime("%Y%m%d"))
        return ("D", str(value).replace("/", "").replace("-", ""))
    if kind == "L":
        if isinstance(value, bool):
            return ("L", value)
        return ("L", str(value) in ("T", "1", "Y"))
    raise ValueError(kind)


def same(expected, got, decimals, reader):
    if reader == "ogrinfo" and expected and expected[0] == "C":
        expected = ("C", expected[1].lstrip(" "))
    if expected is None or got is None:
        return expected is None and got is None
    if expected[0] == "N":
        return got[0] == "N" and got[1].quantize(Decimal(1).scaleb(-decimals)) == expected[1]
    return expected == got


def read_python_dbf(path):
    table = dbf.Table(path)
    table.open()
    try:
        check(table.codepage.name == "cp437", f"{path}: python3-dbf sees code page {table.codepage}")
        kinds = [table.field_info(n).field_type for n in table.field_names]
        kinds = [chr(k) if isinstance(k, int) else str(k)[0] for k in kinds]
        rows = [[normal(k, r[i]) for i, k in enumerate(kinds)] for r in table]
        return [n.upper() for n in table.field_names], rows
    finally:
        table.close()


def read_ogrinfo(path, names, kinds):
    """GDAL leaves out the lines of unset fields and drops leading blanks of texts."""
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
    return [[normal(k, row.get(n)) for n, k in zip(names, kinds)] for row in rows]


PERL_RECORDS = r'''
use XBase;
my $t = new XBase $ARGV[0] or die XBase->errstr;
binmode STDOUT;
for my $i (0 .. $t->last_record) {
    my ($deleted, @values) = $t->get_record($i);
    print join("\x1f", $deleted ? 1 : 0, map { defined $_ ? $_ : "\x1e" } @values), "\n";
}
'''


def read_perl_xbase(path, kinds):
    out = subprocess.run(["perl", "-e", PERL_RECORDS, path], capture_output=True, check=True).stdout
    rows = []
    for line in out.decode("cp437").split("\n")[:-1]:
        deleted, *values = line.split("\x1f")
        check(deleted == "0", f"{path}: XBase sees a deleted record")
        rows.append([None if v == "\x1e" else normal(k, v) for k, v in zip(kinds, values)])
    return rows


PERL_INDEX = r'''
use XBase;
use XBase::Index;
my ($dbf, $ndx) = @ARGV;
my $t = new XBase $dbf or die XBase->errstr;
my $index = new XBase::Index $ndx, 'dbf' => $t or die XBase::Index->errstr;
print "EXPR $index->{'key_string'} TYPE $index->{'key_type'} LEN $index->{'key_length'}\n";
$index->prepare_select;
my @walk;
while (my ($key, $recno) = $index->fetch) { push @walk, [$key, $recno]; }
for my $e (@walk) {
    my ($key, $recno) = @$e;
    my $shown = $index->{'key_type'} ? sprintf("%.17g", $key) : unpack("H*", $key);
    # Found again from the root: the first equal key, then along the equal ones.
    my $cursor = $t->prepare_select_with_index($ndx) or die $t->errstr;
    $cursor->find_eq($key);
    my $found = 0;
    while (my @values = $cursor->fetch) {
        my $at = $cursor->last_fetched + 1;
        if ($at == $recno) { $found = 1; last; }
    }
    print "KEY $shown REC $recno FOUND $found\n";
}
'''


def check_index(name, dbf_path, ndx_path, expected_keys, numeric, expression, key_length):
    out = subprocess.run(["perl", "-e", PERL_INDEX, dbf_path, ndx_path], capture_output=True, check=True)
    lines = out.stdout.decode("ascii").splitlines()
    head = lines[0].split()
    check(head[1] == expression and head[3] == ("1" if numeric else "0") and head[5] == str(key_length),
          f"{name}: index header {lines[0]}")
    walked = []
    for line in lines[1:]:
        _, key, _, recno, _, found = line.split()
        key = float(key) if numeric else bytes.fromhex(key)
        walked.append((key, int(recno)))
        check(found == "1", f"{name}: find_eq does not find record {recno}")
    check(sorted(r for _, r in walked) == list(range(1, len(expected_keys) + 1)),
          f"{name}: the index does not hold every record once")
    check(walked == sorted(walked), f"{name}: the index is not in key order")
    for key, recno in walked:
        check(key == expected_keys[recno - 1],
              f"{name}: record {recno} has key {key!r}, expected {expected_keys[recno - 1]!r}")
    return len(walked)


def index_key(ftype, length, value):
    """The key of a record: its dBASE value of field 0 as the index holds it."""
    if ftype in (2, 3, 6):
        return float(value[1]) if value else 0.0
    if ftype == 5:
        if value is None:
            return 0.0
        d = datetime.datetime.strptime(value[1], "%Y%m%d").date()
        return float(d.toordinal() + 1721425)  # Julian day number
    if ftype == 4:
        return b"T" if value and value[1] else b"F"
    text = value[1].encode("cp437") if value else b""
    return text.ljust(length, b" ")


# ---------------------------------------------------------------- one database

def convert_and_read(name, mask, data, fields, records, expect_names=None, with_index=True):
    work = tempfile.mkdtemp(prefix="tundex_peer_")
    try:
        with open(os.path.join(work, "TEST.MSK"), "wb") as f:
            f.write(mask)
        with open(os.path.join(work, "DBASE1.DAT"), "wb") as f:
            f.write(data)
        args = [TUNDEX, "test.msk", "dbase1.dat", "TEST.DBF"] + (["TEST.NDX"] if with_index else [])
        run = subprocess.run(args, cwd=work, capture_output=True)
        check(run.returncode == 0, f"{name}: tundex ended with {run.returncode}: {run.stdout!r}")
        if run.returncode != 0:
            return
        dbf_path = os.path.join(work, "TEST.DBF")
        expected = expected_rows(fields, records)
        decimals = [2 if t in (3, 6) else 0 for _, t, _ in fields]

        names, rows = read_python_dbf(dbf_path)
        if expect_names:
            check(names == expect_names, f"{name}: field names {names}")
        kinds = ["N" if t in (2, 3, 6) else "L" if t == 4 else "D" if t == 5 else "C" for _, t, _ in fields]
        readers = {"python3-dbf": rows, "ogrinfo": read_ogrinfo(dbf_path, names, kinds),
                   "XBase": read_perl_xbase(dbf_path, kinds)}
        for reader, got in readers.items():
            check(len(got) == len(expected), f"{name}: {reader} reads {len(got)} records, expected {len(expected)}")
            for r, (want, have) in enumerate(zip(expected, got)):
                for j, (w, h) in enumerate(zip(want, have)):
                    check(same(w, h, decimals[j], reader), f"{name}: {reader} record {r + 1} field {j}: {h!r}, expected {w!r}")
        if with_index:
            ftype, length = fields[0][1], fields[0][2]
            keys = [index_key(ftype, length, row[0]) for row in expected]
            numeric = ftype in (2, 3, 5, 6)
            field0 = names[0]
            expression = f'IIF({field0},"T","F")' if ftype == 4 else field0
            key_length = 8 if numeric else (1 if ftype == 4 else length)
            n = check_index(name, dbf_path, os.path.join(work, "TEST.NDX"), keys, numeric, expression, key_length)
            print(f"{name}: {len(expected)} records, index of {n} keys")
        else:
            print(f"{name}: {len(expected)} records")
    finally:
        shutil.rmtree(work)


# ---------------------------------------------------------------- the cases

DB = b"\xdb"
every_type = [(b"Kunde", 1, 6), (b"Kundennummer", 2, 6), (b"Rabatt", 3, 8), (b"Stammkunde", 4, 1),
              (b"Erstkontakt", 5, 8), (b"Umsatz", 6, 12), (b"Bemerkung", 7, 30), (b"Sonstiges", 9, 5)]
every_type_records = [
    ([b"M\x81ller", b"17", b"12.5", b"1", b"24.12.93", b"1234.5", b"Gr\x94\xe1" b"ere Lieferung", b"x"], DB),
    ([b"\x8eRGER", b"-3", b"2.675", b"0", b"01.03.05", b"-0.004", b" einger\x81" b"ckt", b"ab"], DB),
    ([b"gel\x94", b"1", b"1", b"1", b"01.01.94", b"1", b"gel\x94scht", b""], b" "),
    ([b"Zorn", b"", b"", b"2", b"", b"", b"", b""], DB),  # empty fields stay blank
    ([b"Adler", b"42abc", b"99999.99", b"-1", b"30.02.94", b"9999999.995", b"", b""], DB),
    ([b"Wei\xe1", b"0", b"0", b"", b"31.12.79", b"0", b"\x84\x94\x81\x8e\x99\x9a\xe1", b"\x81"], DB),
    ([b"Blank ", b"  5  ", b" 7.5 ", b" 1", b"24.12.1993", b"abc", b"mit Blanks   ", b"   "], DB),
    ([b"weg", b"9", b"9", b"1", b"01.01.01", b"9", b"auch gel\x94scht", b""], b"\0"),
    ([b"Adler", b"5", b"1.005", b"1", b"01.01.80", b"0.5", b"zweimal Adler", b""], DB),
]

for version in range(4):
    convert_and_read(f"every type, mask version {version}", mask_bytes(version, every_type),
                     database_bytes(every_type, every_type_records), every_type, every_type_records,
                     expect_names=["KUNDE", "KUNDENNUMM", "RABATT", "STAMMKUNDE", "ERSTKONTAK", "UMSATZ",
                                   "BEMERKUNG", "SONSTIGES"])

# A record count of 0: the field list and no records, even with bytes after it.
convert_and_read("count 0", mask_bytes(0, every_type), database_bytes(every_type, every_type_records, count=0),
                 every_type, [])

# Numeric keys over several index levels, with many equal keys.
numbers = [(b"Nummer", 2, 6), (b"Name", 1, 20)]
number_records = [([b"%d" % ((k * 7919) % 997 - 300), b"Name %d \x81" % k], DB if k % 13 else b" ")
                  for k in range(3000)]
convert_and_read("numeric key", mask_bytes(1, numbers), database_bytes(numbers, number_records), numbers,
                 number_records)

# Character keys with umlauts (sorted by code), many equal, over several levels.
names = [(b"Nachname", 1, 12), (b"Betrag", 6, 10)]
surnames = [b"M\x81ller", b"Meier", b"Zander", b"\x8eberle", b"Adler", b"Schr\x94" b"der", b"", b"Abt"]
name_records = [([surnames[k % len(surnames)] + (b" %d" % (k % 7) if k % 3 else b""), b"%d.%02d" % (k, k % 100)], DB)
                for k in range(2500)]
convert_and_read("character key", mask_bytes(2, names), database_bytes(names, name_records), names, name_records)

# Decimal, money, date and yes/no fields as field 0.
for ftype, values in ((3, [b"12.5", b"-1.25", b"", b"3"]), (6, [b"100.00", b"0.5", b"99.995", b""]),
                      (5, [b"24.12.93", b"", b"01.03.05", b"31.12.99", b"kein Datum"]),
                      (4, [b"1", b"0", b"", b"2", b"-3"])):
    fields = [(b"Erstes Feld", ftype, 8), (b"Text", 1, 10)]
    records = [([v, b"Satz %d" % k], DB) for k, v in enumerate(values * 40)]
    convert_and_read(f"type {ftype} as key", mask_bytes(3, fields), database_bytes(fields, records), fields, records)

# Names that the 10-character cut makes equal, or that hold what readers refuse.
clash = [(b"Telefonnummer 1", 1, 15), (b"Telefonnummer 2", 1, 15), (b"Stra\xe1" b"e / Nr.", 1, 20),
         (b"1. Bemerkung", 1, 10), (b"Telefonnummer", 1, 5)]
clash_records = [([b"0301234", b"0409876", b"Hauptstra\xe1" b"e 1", b"erste", b"kurz"], DB)]
convert_and_read("field names", mask_bytes(0, clash), database_bytes(clash, clash_records), clash, clash_records,
                 expect_names=["TELEFONNUM", "TELEFONN_2", "STRASSE_NR", "F1_BEMERKU", "TELEFONN_3"],
                 with_index=False)

# The demo database (a version-3 mask: twelve lines per field).
with open(os.path.join(DEMO, "KUNDEN.MSK"), "rb") as f:
    demo_mask = f.read()
with open(os.path.join(DEMO, "DBASE0.DAT"), "rb") as f:
    demo_data = f.read()
lines = demo_mask.split(b"\r\n")
count = int(lines[0]) - 2000
demo_fields = [(lines[1 + 12 * i], int(lines[4 + 12 * i]), int(lines[6 + 12 * i])) for i in range(count)]
record_length = sum(n for _, _, n in demo_fields) + 1
demo_records = []
for k in range(struct.unpack("<H", demo_data[:2])[0]):
    raw = demo_data[2 + k * record_length: 2 + (k + 1) * record_length]
    values, at = [], 0
    for _, _, n in demo_fields:
        values.append(raw[at:at + n])
        at += n
    demo_records.append((values, raw[-1:]))
check(len(demo_records) >= 200, "the demo database has too few records")
convert_and_read("demo database", demo_mask, demo_data, demo_fields, demo_records)

sys.exit(summary("peer reader"))
