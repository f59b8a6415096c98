#!/usr/bin/env python3
"""OLBRIX on terminals that are not the ideal one: too small a window and
resizes, eight colours, terminals it cannot use, and xterm's Alt key.

Usage: terminal_test.py OLBRIX DEMO_DIR
"""
import fcntl
import os
import pty
import select
import shutil
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.dirname(__file__))
from tmuxlib import (check, run_tests, Tmux, first_difference, locale_settings, parse_cells, quit_olbrix,  # noqa: E402
                     screen_rows, settled, stable_rows, wait_for)

OLBRIX, DEMO = (os.path.abspath(p) for p in sys.argv[1:3])

NOTICE = "Das Fenster ist zu klein."
CANNOT = "Das Terminal kann nicht benutzt werden"


def installation(workdir):
    target = os.path.join(workdir, "voq")
    shutil.copytree(DEMO, target)
    return target


def resize(t, columns, lines):
    t.run("resize-window", "-t", "T", "-x", str(columns), "-y", str(lines))


def test_small_window(workdir):
    t = Tmux(workdir, OLBRIX, cwd=installation(workdir))
    try:
        check(settled(t), "menu bar not shown: " + t.capture())
        before = stable_rows(t)
        # One line too few: the notice with the size needed and the size there is.
        resize(t, 80, 24)
        check(t.wait_for_text(NOTICE), "no notice at 80 x 24: " + t.capture())
        check("80 x 25" in t.capture() and "80 x 24" in t.capture(), "notice without the sizes: " + t.capture())
        check("resize -s 25 80" in t.capture() and "allowWindowOps" in t.capture(),
              "the notice does not say how to get 25 lines: " + t.capture())
        check("Formulare" not in t.capture(), "the cut-off screen is still shown")
        # Large enough again: every cell back.
        resize(t, 80, 25)
        check(wait_for(lambda: screen_rows(t) == before), "screen not restored cell for cell at 80 x 25: " + first_difference(t, before))
        # One column too few, then back.
        resize(t, 79, 25)
        check(t.wait_for_text(NOTICE), "no notice at 79 x 25: " + t.capture())
        check("79 x 25" in t.capture(), "notice does not name 79 x 25: " + t.capture())
        resize(t, 80, 25)
        check(wait_for(lambda: screen_rows(t) == before), "screen not restored after 79 x 25: " + first_difference(t, before))
        # The program kept running all the while.
        code = quit_olbrix(t)
        check(code == 0, f"exit code after the resizes: {code}")
        check(t.terminal_flags() == "0 0 0 1", f"terminal not restored: {t.terminal_flags()}")
    finally:
        t.kill()


def test_resize_in_pulldown(workdir):
    # A repaint sends every cell with its background: terminals that claim
    # to clear in the current colour (xterm's description) are not trusted
    # to, as tmux and others clear to their default.
    for term in ("tmux-256color", "xterm-256color", "xterm"):
        sub = os.path.join(workdir, term)
        os.mkdir(sub)
        t = Tmux(sub, f"env TERM={term} {OLBRIX}", cwd=installation(sub))
        try:
            check(settled(t), f"menu bar not shown ({term})")
            t.keys("Enter")
            check(t.wait_for_text("Programminformation"), f"menu 0 did not open ({term})")
            before = stable_rows(t)
            text_before = [line[:80].rstrip() for line in t.capture().split("\n")[:25]]
            resize(t, 80, 24)
            check(t.wait_for_text(NOTICE), f"no notice while the pull-down is open ({term})")
            resize(t, 80, 25)
            check(wait_for(lambda: screen_rows(t) == before),
                  f"pull-down not repainted after the resize ({term}): " + first_difference(t, before))
            # A larger window shows the same screen in its top left corner.
            resize(t, 100, 30)
            check(wait_for(lambda: [line[:80].rstrip() for line in t.capture().split("\n")[:25]] == text_before),
                  f"screen changed in a larger window ({term}): " + t.capture())
            resize(t, 80, 25)
            # The menu still works where it was.
            t.keys("Right")
            check(t.wait_for_text("Formular bearbeiten"), f"menu did not go on after the resizes ({term}): " + t.capture())
            t.keys("Escape")
            time.sleep(0.2)
            code = quit_olbrix(t)
            check(code == 0, f"exit code ({term}): {code}")
        finally:
            t.kill()


def open_pulldown(workdir, term):
    t = Tmux(workdir, f"env TERM={term} {OLBRIX}", cwd=installation(workdir))
    check(settled(t), f"menu bar not shown with TERM={term}")
    t.keys("Enter")
    check(t.wait_for_text("Programminformation"), f"menu 0 did not open with TERM={term}")
    time.sleep(0.2)
    return t


def test_eight_colour_shadows(workdir):
    # Where the shadows are: dark grey cells on a sixteen-colour terminal.
    t = open_pulldown(workdir, "tmux-256color")
    try:
        rich = parse_cells(t.capture(escapes=True))
        quit_olbrix(t)
    finally:
        t.kill()
    shadow = [(y, x) for y in range(25) for x in range(80) if rich[y][x][1] == 8]
    check(len(shadow) > 10, f"no shadow found under the pull-down: {len(shadow)} cells")

    os.makedirs(os.path.join(workdir, "xterm"))
    t = open_pulldown(os.path.join(workdir, "xterm"), "xterm")
    try:
        cells = parse_cells(t.capture(escapes=True))
        for y, x in shadow:
            ch, fg, bg, bold, _ = cells[y][x]
            if bold or fg >= 8 or fg == bg or ch != rich[y][x][0]:
                check(False, f"shadow cell {y},{x} with TERM=xterm: {cells[y][x]}")
                break
        code = quit_olbrix(t)
        check(code == 0, f"exit code with TERM=xterm: {code}")
    finally:
        t.kill()


def test_unusable_terminals(workdir):
    inst = installation(workdir)
    out = os.path.join(workdir, "out.txt")
    cases = [
        ("TERM=dumb", f"env TERM=dumb {OLBRIX}"),
        ("TERM=unknown", f"env TERM=unknown {OLBRIX}"),
        ("TERM empty", f"env TERM= {OLBRIX}"),
        ("TERM unheard of", f"env TERM=no-such-terminal {OLBRIX}"),
        ("stdout redirected", f"{OLBRIX} > {out}"),
        ("stdin redirected", f"{OLBRIX} < /dev/null"),
    ]
    for number, (name, command) in enumerate(cases):
        place = os.path.join(workdir, str(number))
        os.makedirs(place)
        t = Tmux(place, command, cwd=inst)
        try:
            code = t.exit_code()
            screen = t.capture()
            check(code == 5, f"{name}: exit code {code}: {screen}")
            check(CANNOT in screen, f"{name}: message missing: {screen}")
            check(t.display("#{alternate_on}") == "0", f"{name}: alternate screen left on")
        finally:
            t.kill()
        if os.path.exists(out):
            with open(out, "rb") as f:
                data = f.read()
            check(data == b"", f"{name}: something written to the redirected output: {data[:40]!r}")
    # The command-line help needs no terminal.
    r = subprocess.run([OLBRIX, "/?"], cwd=inst, capture_output=True, stdin=subprocess.DEVNULL,
                       env=dict(os.environ, TERM="dumb"))
    check(r.returncode == 0, f"/? without a terminal: exit code {r.returncode}")
    check(b"\x1b" not in r.stdout and b"OLBRIX" in r.stdout, f"/? output: {r.stdout[:80]!r}")


def test_alt_x_stock_xterm(workdir):
    # Inside tmux: ESC x, what xterm sends for Alt+X once "meta sends escape" is on.
    t = Tmux(workdir, f"env TERM=xterm {OLBRIX}", cwd=installation(workdir))
    try:
        check(t.wait_for_text("Formulare"), "menu bar not shown with TERM=xterm")
        t.run("send-keys", "-t", "T", "-H", "1b", "78")
        check(t.wait_for_text("Programm wirklich beenden"), "ESC x did not ask to leave: " + t.capture())
        t.keys("j")
        code = t.exit_code()
        check(code == 0, f"exit code after ESC x: {code}")
    finally:
        t.kill()


def read_until(fd, want, seen, timeout=5.0):
    """Reads the pty into seen (a bytearray) until want is in it or the program ends."""
    end = time.time() + timeout
    while want not in seen and time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                return False
            if not chunk:
                return False
            seen.extend(chunk)
    return want in seen


def test_meta_mode_switched(workdir):
    # On a plain pseudo terminal: the switch goes out before the first key
    # is read and is undone on the way out.
    inst = installation(workdir)
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM="xterm", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    p = subprocess.Popen([OLBRIX], cwd=inst, stdin=slave, stdout=slave, stderr=slave, env=env,
                         start_new_session=True)
    os.close(slave)
    seen = bytearray()
    try:
        check(read_until(master, b"ormulare", seen), f"no menu on the pty: {bytes(seen[-200:])!r}")
        check(b"\x1b[?1036h" in seen, "meta-sends-escape not switched on")
        switched_at = len(seen)
        os.write(master, b"\x1bx")
        check(read_until(master, b"beenden", seen), "ESC x on the pty did not ask to leave")
        os.write(master, b"j")
        read_until(master, b"\x1b[?1036r", seen)
        check(b"\x1b[?1036r" in seen[switched_at:], "meta-sends-escape not restored on exit")
        check(p.wait(timeout=5) == 0, f"exit code on the pty: {p.returncode}")
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
        os.close(master)


def screen_bytes_on_pty(inst, env):
    """What OLBRIX writes to a plain pseudo terminal up to its menu, after
    the start-up banner; it is then left with Alt+X. The bytes and the exit code."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    p = subprocess.Popen([OLBRIX], cwd=inst, stdin=slave, stdout=slave, stderr=slave, env=env,
                         start_new_session=True)
    os.close(slave)
    seen = bytearray()
    try:
        read_until(master, b"ormulare", seen)
        read_until(master, b"\x1b[?1036h", seen)
        time.sleep(0.3)
        read_until(master, b"never", seen, timeout=0.3)
        os.write(master, b"\x1bx")
        read_until(master, b"beenden", seen)
        os.write(master, b"j")
        read_until(master, b"\x1b[?1036r", seen)
        return bytes(seen), p.wait(timeout=5)
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
        os.close(master)


def test_codesets(workdir):
    inst = installation(workdir)
    box = "\u250c\u2500".encode()  # a frame's corner and line in UTF-8
    # No locale at all (C): UTF-8, as in a UTF-8 locale.
    seen, code = screen_bytes_on_pty(inst, dict(locale_settings(workdir), TERM="xterm"))
    check(code == 0, f"exit code in the C locale: {code}")
    check(box in seen and "f\u00fcr VOQ".encode() in seen, f"C locale: no UTF-8 frame or umlaut: {seen[-300:]!r}")
    # ISO-8859-1: umlauts as single bytes, frames and shades from the line-drawing set.
    latin1 = locale_settings(workdir, "ISO-8859-1")
    if latin1 is None:
        check(False, "localedef could not make de_DE.ISO-8859-1 (package locales missing?)")
        return
    seen, code = screen_bytes_on_pty(inst, dict(latin1, TERM="xterm"))
    check(code == 0, f"exit code under ISO-8859-1: {code}")
    check(b"f\xfcr VOQ" in seen, f"ISO-8859-1: umlaut not as one byte: {seen[-300:]!r}")
    check(b"\xe2" not in seen and b"\xc3" not in seen, "ISO-8859-1: UTF-8 sequences written")
    check(b"\x1b(0" in seen and b"lqqq" in seen, "ISO-8859-1: frames not drawn with the line-drawing set")


# What stands for a character a one-byte codeset lacks, on a terminal whose
# line-drawing set has no arrows or blocks (xterm's description): a block or
# half block (button shadows) a blank in its colour, the arrows in ASCII,
# the square (window mark, scroll box) a star.
STAND_INS = {"\u2580": None, "\u2584": None, "\u2588": None, "\u25a0": "*",
             "\u2191": "^", "\u2193": "v", "\u25b2": "^", "\u25bc": "v", "\u2190": "<", "\u2192": ">"}


def file_box(workdir, locale):
    """The file box of "Formular bearbeiten" as the eye sees it: rows 0-20."""
    os.mkdir(workdir)
    env = " ".join(f"{k}={locale[k]}" for k in ("LOCPATH", "LANG") if k in locale)
    lang = locale.get("LANG", "C.UTF-8")
    t = Tmux(workdir, f"env {env} LC_ALL={lang} TERM=xterm {OLBRIX}", cwd=installation(workdir))
    try:
        check(settled(t), f"menu bar not shown ({lang})")
        for key in ("F10", "Right", "Enter", "Enter"):
            t.keys(key)
            time.sleep(0.3)
        check(t.wait_for_text("Liste der Dateien"), f"no file box ({lang}): " + t.capture())
        time.sleep(0.3)
        return parse_cells(t.capture(escapes=True))[:21]
    finally:
        t.kill()


def test_one_byte_codeset_stand_ins(workdir):
    latin1 = locale_settings(workdir, "ISO-8859-1")
    if latin1 is None:
        check(False, "localedef could not make de_DE.ISO-8859-1 (package locales missing?)")
        return
    utf8 = file_box(os.path.join(workdir, "utf8"), {"LANG": "C.UTF-8"})
    one_byte = file_box(os.path.join(workdir, "latin1"), latin1)
    seen = set()
    for y, (row, row1) in enumerate(zip(utf8, one_byte)):
        for x, (cell, cell1) in enumerate(zip(row, row1)):
            if cell.ch not in STAND_INS:
                continue
            seen.add(cell.ch)
            want = STAND_INS[cell.ch]
            if want is None:
                check(cell1.ch == " " and cell1.bg == cell.fg & 7,
                      f"{cell.ch!r} at {y},{x} is {cell1.ch!r} on {cell1.bg}, not a blank on {cell.fg & 7}")
            else:
                check(cell1.ch == want, f"{cell.ch!r} at {y},{x} is {cell1.ch!r}, not {want!r}")
    # The box has button shadows, a scroll box and both arrows.
    check({"\u25a0", "\u25b2", "\u25bc"} <= seen and seen & {"\u2580", "\u2584"},
          f"the file box did not show what is tested: {seen}")
    shown = "".join(c.ch for row in one_byte for c in row)
    check("#" not in shown, "a '#' stands for something under ISO-8859-1")


def main():
    return run_tests("terminal", (test_small_window, test_resize_in_pulldown, test_eight_colour_shadows,
                                  test_unusable_terminals, test_alt_x_stock_xterm, test_meta_mode_switched,
                                  test_codesets, test_one_byte_codeset_stand_ins))


if __name__ == "__main__":
    sys.exit(main())
