#!/usr/bin/env python3
"""olbrix-passwort in a scratch installation: a missing PASSWORT.DAT is made,
a readable one keeps the other password's line byte for byte, and one that is
there but cannot be read is refused without anything being written; umlauts
are hashed as the password box of OLBRIX hands them over.

Usage: password_tool_test.py OLBRIX_PASSWORT
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from tmuxlib import check, summary  # noqa: E402

TOOL = os.path.abspath(sys.argv[1])


def run(inst, which, password=b"geheim\n"):
    # The guard only keeps a blocking read from hanging the test run.
    try:
        p = subprocess.run([TOOL, str(which)], cwd=inst, input=password, capture_output=True, timeout=30)
    except subprocess.TimeoutExpired:
        return 0, "(h\u00e4ngt)"
    return p.returncode, p.stderr.decode("utf-8", "replace")


def lines_of(data):
    return data.split(b"\r\n")


def stray_files(inst):
    return [n for n in os.listdir(inst) if n.endswith(".tmp")]


def test_missing_file(workdir):
    for which in (1, 2):
        inst = tempfile.mkdtemp(dir=workdir)
        code, err = run(inst, which)
        check(code == 0, f"missing file, password {which}: exit {code}: {err}")
        check(f"Passwort {which} gesetzt." in err, f"missing file, password {which}: {err}")
        with open(os.path.join(inst, "PASSWORT.DAT"), "rb") as f:
            data = f.read()
        got = lines_of(data)
        check(len(got) == 3 and got[2] == b"", f"missing file, password {which}: two lines: {data!r}")
        check(got[which - 1].startswith(b"$y$"), f"missing file, password {which}: a hash: {data!r}")
        check(got[2 - which] == b"", f"missing file, password {which}: the other line empty: {data!r}")


def test_readable_file(workdir):
    other = b"$y$j9T$Vq1.5z$kEEPmEbYTEfoRbyTE/abc.XYZ"
    cases = [
        # name, file content, which password is set, the line that must stay
        ("CR LF, set 1", b"$y$alt1\r\n" + other + b"\r\n", 1, other),
        ("CR LF, set 2", other + b"\r\n$y$alt2\r\n", 2, other),
        ("LF only", other + b"\n$y$alt2\n", 2, other),
        ("no line end at the end", b"$y$alt1\r\n" + other, 1, other),
        ("blanks kept", b"$y$alt1\r\n  " + other + b"  \r\n", 1, b"  " + other + b"  "),
        ("only one line", other + b"\r\n", 2, other),
        ("empty file", b"", 1, b""),
    ]
    for name, content, which, kept in cases:
        inst = tempfile.mkdtemp(dir=workdir)
        path = os.path.join(inst, "PASSWORT.DAT")
        with open(path, "wb") as f:
            f.write(content)
        code, err = run(inst, which)
        check(code == 0, f"{name}: exit {code}: {err}")
        with open(path, "rb") as f:
            data = f.read()
        got = lines_of(data)
        check(len(got) == 3, f"{name}: two lines: {data!r}")
        if len(got) == 3:
            check(got[2 - which] == kept, f"{name}: other line {got[2 - which]!r}, want {kept!r}")
            check(got[which - 1].startswith(b"$y$") and got[which - 1] not in content,
                  f"{name}: a new hash: {data!r}")
        check(not stray_files(inst), f"{name}: temporary files left: {stray_files(inst)}")


def test_unreadable_file(workdir):
    # Each makes a PASSWORT.DAT that is there but cannot be read, also not by
    # root, and returns what must be unchanged afterwards.
    def directory(path):
        os.mkdir(path)
        with open(os.path.join(path, "inhalt"), "wb") as f:
            f.write(b"x")
        return lambda: os.path.isdir(path) and os.listdir(path) == ["inhalt"]

    def link_to_directory(path):
        target = path + ".ziel"
        os.mkdir(target)
        os.symlink(target, path)
        return lambda: os.path.islink(path) and os.readlink(path) == target and os.listdir(target) == []

    def dangling_link(path):
        os.symlink("gibt-es-nicht", path)
        return lambda: os.path.islink(path) and os.readlink(path) == "gibt-es-nicht"

    def fifo(path):
        os.mkfifo(path)
        return lambda: stat.S_ISFIFO(os.lstat(path).st_mode)

    def read_error(path):
        # A regular file to stat whose read fails (EIO at offset 0).
        os.symlink("/proc/self/mem", path)
        return lambda: os.path.islink(path) and os.readlink(path) == "/proc/self/mem"

    def no_permission(path):
        with open(path, "wb") as f:
            f.write(b"$y$alt1\r\n$y$alt2\r\n")
        os.chmod(path, 0)
        return lambda: os.stat(path).st_size == 18 and stat.S_IMODE(os.stat(path).st_mode) == 0

    cases = [
        ("a directory", directory),
        ("a link to a directory", link_to_directory),
        ("a link to nothing", dangling_link),
        ("a named pipe", fifo),
    ]
    if os.path.exists("/proc/self/mem"):
        cases.append(("a read error", read_error))
    if os.geteuid() != 0:
        cases.append(("no read permission", no_permission))
    for name, make in cases:
        for which in (1, 2):
            inst = tempfile.mkdtemp(dir=workdir)
            unchanged = make(os.path.join(inst, "PASSWORT.DAT"))
            code, err = run(inst, which)
            check(code != 0, f"{name}, password {which}: exit {code}: {err}")
            check("PASSWORT.DAT kann nicht gelesen werden" in err, f"{name}, password {which}: message: {err}")
            check("gesetzt" not in err, f"{name}, password {which}: {err}")
            check(unchanged(), f"{name}, password {which}: PASSWORT.DAT changed")
            check(sorted(os.listdir(inst)) in (["PASSWORT.DAT"], ["PASSWORT.DAT", "PASSWORT.DAT.ziel"]),
                  f"{name}, password {which}: files written: {os.listdir(inst)}")


def matches(password_cp437, hash_line):
    """Whether the C library's crypt gives hash_line for these bytes."""
    script = 'my ($p, $h) = @ARGV; print crypt($p, $h) eq $h ? "ja" : "nein"'
    p = subprocess.run(["perl", "-e", script, password_cp437, hash_line], capture_output=True)
    return p.stdout == b"ja"


def test_umlauts(workdir):
    # OLBRIX's password box hands over code page 437 bytes: the tool hashes
    # the same bytes whatever codeset the terminal typed them in.
    cases = [
        ("UTF-8", b"M\xc3\xbcller\xc3\x9f\n", {"LC_ALL": "C.UTF-8"}),
        ("no locale", b"M\xc3\xbcller\xc3\x9f\n", {"LC_ALL": "C"}),
    ]
    for name, typed, env in cases:
        inst = tempfile.mkdtemp(dir=workdir)
        p = subprocess.run([TOOL, "1"], cwd=inst, input=typed, capture_output=True, timeout=30,
                           env=dict(os.environ, **env))
        check(p.returncode == 0, f"{name}: exit {p.returncode}: {p.stderr!r}")
        with open(os.path.join(inst, "PASSWORT.DAT"), "rb") as f:
            hash_line = lines_of(f.read())[0]
        check(matches(b"M\x81ller\xe1", hash_line), f"{name}: hash is not of the code page 437 bytes")
    # A character OLBRIX cannot take is refused, nothing written.
    inst = tempfile.mkdtemp(dir=workdir)
    code, err = run(inst, 1, b"a\xe2\x82\xacb\n")
    check(code == 1 and "nicht getippt" in err, f"euro sign: exit {code}: {err}")
    check(not os.path.exists(os.path.join(inst, "PASSWORT.DAT")), "euro sign: PASSWORT.DAT written")
    # 20 characters are 20 umlauts, not 20 bytes.
    inst = tempfile.mkdtemp(dir=workdir)
    code, err = run(inst, 1, "\u00e4".encode() * 20 + b"\n")
    check(code == 0, f"20 umlauts: exit {code}: {err}")


def test_help_and_version(workdir):
    """--help and --version answer on standard output, wherever they stand,
    and touch nothing; a wrong call still shows the usage line with 2."""
    for args, wanted in ((["--help"], "Aufruf: olbrix-passwort 1|2"), (["1", "--help"], "Aufruf: olbrix-passwort 1|2"),
                         (["--version"], "OLBRIX-PASSWORT zu OLBRIX V.")):
        inst = tempfile.mkdtemp(dir=workdir)
        p = subprocess.run([TOOL, *args], cwd=inst, stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        out = p.stdout.decode("utf-8", "replace")
        check(p.returncode == 0 and wanted in out, f"{args}: exit {p.returncode}: {out!r}")
        check(os.listdir(inst) == [], f"{args}: files made: {os.listdir(inst)}")
    code, err = run(tempfile.mkdtemp(dir=workdir), 3)
    check(code == 2 and "Aufruf" in err, f"a wrong call: exit {code}: {err}")


def main():
    workdir = tempfile.mkdtemp(prefix="olbrix_passwort_")
    try:
        test_help_and_version(workdir)
        test_missing_file(workdir)
        test_readable_file(workdir)
        test_unreadable_file(workdir)
        test_umlauts(workdir)
    finally:
        for dirpath, dirnames, _ in os.walk(workdir):
            for d in dirnames:
                os.chmod(os.path.join(dirpath, d), 0o755)
        shutil.rmtree(workdir)
    sys.exit(summary("password tool"))


if __name__ == "__main__":
    main()
