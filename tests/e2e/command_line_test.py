#!/usr/bin/env python3
"""The command lines of the five programs: --help and --version wherever they
stand, plain text for a terminal whose TERM takes no escape sequences, and
messages in the codeset of the locale.

Usage: command_line_test.py TUNDEX MERVIL KAVRO OLBRIX QUENTIR DEMO_DIR
"""
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from tmuxlib import check, summary, locale_settings  # noqa: E402

TUNDEX, MERVIL, KAVRO, OLBRIX, QUENTIR = (os.path.abspath(p) for p in sys.argv[1:6])
DEMO = os.path.abspath(sys.argv[6])


def run(argv, cwd, env=None):
    # The guard only keeps a program that waits for a key from hanging the run.
    try:
        p = subprocess.run(argv, cwd=cwd, capture_output=True, stdin=subprocess.DEVNULL, env=env, timeout=30)
    except subprocess.TimeoutExpired:
        return -1, b"", b"(haengt)"
    return p.returncode, p.stdout, p.stderr


def demo_copy(parent):
    inst = os.path.join(parent, "inst")
    shutil.copytree(DEMO, inst, ignore=shutil.ignore_patterns("tools"))
    return inst


# Program, its ordinary arguments, what the usage must name, start of the version line.
PROGRAMS = [
    ("tundex", TUNDEX, ["KUNDEN.MSK", "DBASE0.DAT", "X.DBF"],
     ["Maskendatei", "DBASE-Indexdatei", "/?", "--help", "--version"], "TUNDEX Vers. "),
    ("mervil", MERVIL, ["BUCHUNG.DAT", "X.DBF"],
     ["Buchungsdatei", "/SINGLE", "/DELETE", "/ZE", "/?", "--help", "--version"], "MERVIL Vers. "),
    ("kavro", KAVRO, ["GRAFIK.DAT", "5", "/PNG:x.png"],
     ["Datendatei", "Modus", "/PNG:", "/?", "--help", "--version"], "KAVRO Vers. "),
    ("olbrix", OLBRIX, ["FORMULAR\\RECHNUNG.FGN", "/MONO", "/PRINT:x.txt"],
     ["xxx.FGN", "xxx.DFT", "/MONO", "/RECORD", "/PLAY", "/SLOW:", "/PLAYFILE:", "/CALC-", "/CURSOR:",
      "/EMS+", "/EXT+", "/PRINT:", "/?", "/HILFE", "--help", "--version"], "OLBRIX V."),
    ("quentir", QUENTIR, ["202", "1", "1"], ["Hilfenummer", "Farbe", "Maus", "--help", "--version"],
     "QUENTIR Vers. "),
]

# Where the switch stands among the ordinary arguments.
PLACES = [
    ("--help first", "--help", 0),
    ("--help in the middle", "--help", 1),
    ("--help last", "--help", None),
    ("--help alone", "--help", -1),
    ("--version first", "--version", 0),
    ("--version last", "--version", None),
]


def info_switches(parent):
    for name, binary, args, options, version in PROGRAMS:
        for place, switch, at in PLACES:
            inst = demo_copy(os.path.join(parent, name + place.replace(" ", "_")))
            before = sorted(os.listdir(inst))
            if at == -1:
                argv = [switch]
            elif at is None:
                argv = args + [switch]
            else:
                argv = args[:at] + [switch] + args[at:]
            code, out, err = run([binary] + argv, inst, env={"PATH": os.environ.get("PATH", "")})
            label = f"{name} {' '.join(argv)}"
            check(code == 0, f"{label}: exit code {code}, stderr {err!r}")
            check(b"\033" not in out, f"{label}: escape sequences in the output")
            text = out.decode("utf-8", "replace")
            if switch == "--help":
                check(text.startswith(name.upper()), f"{label}: usage does not begin with the name: {text[:60]!r}")
                check("Aufruf:" in text, f"{label}: no 'Aufruf:' line")
                for option in options:
                    check(option in text, f"{label}: usage does not name {option}")
            else:
                check(text.startswith(version) and text.count("\n") == 1, f"{label}: version line {text!r}")
            # Nothing was made: no index named --HELP, no image, no print file.
            check(sorted(os.listdir(inst)) == before,
                  f"{label}: files changed: {sorted(set(os.listdir(inst)) ^ set(before))}")


def on_terminal(argv, cwd, term, more=None):
    """What the program writes to a terminal (a pseudo terminal) under TERM
    (and the settings in more)."""
    env = {"PATH": os.environ.get("PATH", "")}
    env.update(more or {})
    if term is not None:
        env["TERM"] = term
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.execve(argv[0], argv, env)
    data = b""
    while True:
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    os.close(fd)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status), data


def terminal_kinds(parent):
    inst = demo_copy(os.path.join(parent, "terminal"))
    argv = [TUNDEX, "KUNDEN.MSK", "DBASE0.DAT", "K.DBF", "K.NDX"]
    for term, escapes in [("dumb", False), (None, False), ("unbekannt-9000", False), ("xterm", True)]:
        code, data = on_terminal(argv, inst, term)
        check(code == 0, f"tundex with TERM={term}: exit code {code}")
        check(b"TUNDEX Vers. 1.0" in data, f"tundex with TERM={term}: no banner in {data[:80]!r}")
        check((b"\033" in data) == escapes,
              f"tundex with TERM={term}: escape sequences {'missing' if escapes else 'written'}: {data[:120]!r}")
        if not escapes:
            check(b"Datensatz Nr.:" in data, f"tundex with TERM={term}: no record count in {data!r}")


def print_file_names(parent):
    """The file of /PRINT: is only a name: ".FGN", ".DFT" or "/?" in it are
    not read as a form, defaults or help."""
    inst = demo_copy(os.path.join(parent, "print_names"))
    code, _, err = run([OLBRIX, "FORMULAR\\RECHNUNG.FGN", "/PRINT:probe.txt"], inst)
    check(code == 0, f"/PRINT:probe.txt: exit code {code}: {err!r}")
    for name in ("probe.fgn", "kopie.dft", "a/?b.txt"):
        os.makedirs(os.path.join(inst, "a"), exist_ok=True)
        code, _, err = run([OLBRIX, "FORMULAR\\RECHNUNG.FGN", "/PRINT:" + name], inst)
        check(code == 0, f"/PRINT:{name}: exit code {code}: {err!r}")
        written = os.path.join(inst, name)
        same = os.path.exists(written) and open(written, "rb").read() == open(os.path.join(inst, "probe.txt"), "rb").read()
        check(same, f"/PRINT:{name} did not write the test print")


def codesets(parent):
    """Messages in the codeset of the user's locale: UTF-8 by default, one
    byte per umlaut under ISO-8859-1, with ASCII frames on a terminal."""
    inst = demo_copy(os.path.join(parent, "codesets"))
    refused = [TUNDEX, "KUNDEN.TXT", "DBASE0.DAT", "K.DBF"]
    code, out, _ = run(refused, inst, locale_settings(parent))
    check(code == 1 and "Ung\u00fcltiger Maskenname".encode() in out, f"C locale: {code} {out!r}")
    latin1 = locale_settings(parent, "ISO-8859-1")
    if latin1 is None:
        check(False, "localedef could not make de_DE.ISO-8859-1 (package locales missing?)")
        return
    code, out, _ = run(refused, inst, latin1)
    check(code == 1 and b"Ung\xfcltiger Maskenname" in out and b"\xc3" not in out, f"ISO-8859-1: {code} {out!r}")
    # On a terminal an alert's double frame is drawn in ASCII.
    code, data = on_terminal([KAVRO, "GRAFIK.DAT", "x"], inst, "xterm", latin1)
    check(code == 1, f"ISO-8859-1 on a terminal: exit code {code}")
    text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", data)
    check(b"\xe2" not in text and b"\xc3" not in text and b"+---" in text and b"mu\xdf" in text,
          f"ISO-8859-1 on a terminal: UTF-8, or no ASCII frame or umlaut: {text[-300:]!r}")


def main():
    with tempfile.TemporaryDirectory() as parent:
        info_switches(parent)
        terminal_kinds(parent)
        codesets(parent)
        print_file_names(parent)
    sys.exit(summary("command line"))


main()
