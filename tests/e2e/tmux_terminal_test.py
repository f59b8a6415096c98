#!/usr/bin/env python3
"""The terminal backend in a real terminal (tmux, 80 x 25): every key the
programs use arrives with its PC key value, mouse reports arrive as cells
and buttons, a drawn screen shows the right glyphs and colours, and the
terminal is given back clean.

Usage: tmux_terminal_test.py KEYECHO SCREENDEMO
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from tmuxlib import Tmux, check, parse_cells, run_tests, wait_for  # noqa: E402

KEYECHO, SCREENDEMO = sys.argv[1:3]


def read_lines(path):
    try:
        with open(path) as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


# (tmux key, expected PC key value, expected shift flags or None)
KEY_CASES = [
    ("Enter", 0x000D, None), ("Tab", 0x0009, None), ("BSpace", 0x0008, None),
    ("Space", 0x0020, None), ("BTab", 0x0F00, None),
    ("Up", 0x4800, None), ("Down", 0x5000, None), ("Left", 0x4B00, None), ("Right", 0x4D00, None),
    ("Home", 0x4700, None), ("End", 0x4F00, None), ("PPage", 0x4900, None), ("NPage", 0x5100, None),
    ("IC", 0x5200, None), ("DC", 0x5300, None),
    ("C-Home", 0x7700, 0x04), ("C-End", 0x7500, 0x04), ("C-PPage", 0x8400, 0x04),
    ("C-NPage", 0x7600, 0x04), ("C-Left", 0x7300, 0x04), ("C-Right", 0x7400, 0x04),
    ("C-Up", 0x8D00, 0x04), ("C-Down", 0x9100, 0x04), ("C-IC", 0x9200, 0x04), ("C-DC", 0x9300, 0x04),
    ("S-Up", 0xB800, 0x02), ("S-Down", 0xB000, 0x02), ("S-Left", 0xB500, 0x02), ("S-Right", 0xB300, 0x02),
    ("S-Home", 0x4700, 0x02), ("S-End", 0x4F00, 0x02),
    ("KP/", 0x352F, None), ("KP*", 0x372A, None), ("KP-", 0x4A2D, None), ("KP+", 0x4E2B, None),
    ("a", 0x0061, None), ("Z", 0x005A, None), ("1", 0x0031, None), ("-", 0x002D, None), ("+", 0x002B, None),
]
for i in range(10):
    KEY_CASES.append((f"F{i + 1}", 0x3B00 + i * 0x100, None))
    KEY_CASES.append((f"S-F{i + 1}", 0x5400 + i * 0x100, 0x02))
    KEY_CASES.append((f"C-F{i + 1}", 0x5E00 + i * 0x100, 0x04))
    KEY_CASES.append((f"M-F{i + 1}", 0x6800 + i * 0x100, 0x08))
ALT_SCANS = {"a": 0x1E, "b": 0x30, "c": 0x2E, "d": 0x20, "e": 0x12, "i": 0x17, "l": 0x26, "m": 0x32,
             "n": 0x31, "o": 0x18, "r": 0x13, "s": 0x1F, "w": 0x11, "x": 0x2D, "y": 0x15, "z": 0x2C}
for letter, code in ALT_SCANS.items():
    KEY_CASES.append((f"M-{letter}", code << 8, 0x08))
for letter in "aeknqrswyz":
    KEY_CASES.append((f"C-{letter}", ord(letter) - 0x60, 0x04))
# Text typed as UTF-8 arrives in code page 437.
LITERAL_CASES = [("ä", 0x84), ("ö", 0x94), ("ü", 0x81), ("Ä", 0x8E), ("Ö", 0x99), ("Ü", 0x9A),
                 ("ß", 0xE1), ("§", 0x15), ("é", 0x82)]


def key_test(workdir):
    log = os.path.join(workdir, "keys.log")
    t = Tmux(workdir, f"{KEYECHO} {log}")
    try:
        if not wait_for(lambda: "READY" in read_lines(log)):
            check(False, "keyecho did not start")
            return
        seen = 1

        def next_entry(label):
            nonlocal seen
            lines = wait_for(lambda: len(read_lines(log)) > seen and read_lines(log), 3.0)
            if not lines or len(lines) <= seen:
                check(False, f"{label}: nothing arrived")
                return None
            entry = lines[seen]
            seen = len(lines) if len(lines) == seen + 1 else seen + 1
            return entry

        def check_key(label, entry, value, shift):
            if entry is None:
                return
            m = re.match(r"KEY ([0-9A-F]{4}) SHIFT ([0-9A-F]{2})", entry)
            if not m:
                check(False, f"{label}: unexpected log line {entry!r}")
                return
            got, got_shift = int(m.group(1), 16), int(m.group(2), 16)
            if got != value or (shift is not None and got_shift != shift):
                check(False, f"{label}: got {got:04X}/{got_shift:02X}, want {value:04X}/{shift if shift is not None else 0:02X}")

        for key, value, shift in KEY_CASES:
            t.keys(key)
            check_key(key, next_entry(key), value, shift)
        for text, value in LITERAL_CASES:
            t.literal(text)
            check_key(text, next_entry(text), value, None)

        # A character without a code page 437 code is refused: the next key comes through.
        t.literal("€")
        t.keys("b")
        check_key("euro refused", next_entry("euro"), 0x62, None)

        # Esc alone, after the escape delay, is Esc, not the start of a sequence.
        t.keys("Escape")
        time.sleep(0.2)
        check_key("Escape", next_entry("Escape"), 0x1B, None)

        # Mouse: the program asks for SGR reports.
        if t.display("#{mouse_sgr_flag}") != "1":
            check(False, "SGR mouse mode is not on")
        t.literal("\x1b[<0;11;6M")
        t.literal("\x1b[<0;11;6m")
        t.literal("\x1b[<2;80;25M")
        t.literal("\x1b[<2;80;25m")
        want = ["PRESS 1 COL 10 LINE 5", "RELEASE 1 COL 10 LINE 5", "PRESS 2 COL 79 LINE 24",
                "RELEASE 2 COL 79 LINE 24"]
        got = wait_for(lambda: all(w in read_lines(log) for w in want) and read_lines(log), 3.0)
        for w in want:
            if not got or w not in got:
                check(False, f"mouse: missing {w!r}")

        # Ctrl+X ends it with 0 and the terminal is given back.
        t.keys("C-x")
        if not wait_for(lambda: "EXIT=0" in t.capture(), 3.0):
            check(False, "keyecho did not end on Ctrl+X: " + t.capture())
        flags = t.display("#{alternate_on} #{mouse_any_flag} #{keypad_flag} #{cursor_flag}")
        if flags != "0 0 0 1":
            check(False, f"terminal not restored after exit: {flags}")
    finally:
        t.kill()


def screen_test(workdir):
    log = os.path.join(workdir, "screen.log")
    t = Tmux(workdir, f"{SCREENDEMO} {log}")
    try:
        if not wait_for(lambda: "DRAWN" in read_lines(log)):
            check(False, "screendemo did not draw")
            return
        time.sleep(0.2)
        text = t.capture().split("\n")
        cells = parse_cells(t.capture(escapes=True))

        def expect_text(line, column, want):
            got = text[line][column:column + len(want)]
            if got != want:
                check(False, f"text at {line},{column}: got {got!r}, want {want!r}")

        def expect_cell(line, column, ch, fg, bg, blink=False):
            c = cells[line][column]
            c = (c.ch, c.fg, c.bg, c.blink)
            if c != (ch, fg, bg, blink):
                check(False, f"cell {line},{column}: got {c}, want {(ch, fg, bg, blink)}")

        expect_text(0, 0, "░" * 80)
        expect_text(5, 10, "╔" + "═" * 28 + "╗")
        expect_text(6, 10, "║ Größe äöü ÄÖÜ")
        expect_text(7, 10, "╟" + "─" * 28 + "╢")
        expect_text(10, 10, "╚" + "═" * 28 + "╝")
        expect_text(19, 0, "┌" + "─" * 10 + "┐")
        expect_text(20, 0, "Blinken")
        expect_cell(0, 0, "░", 7, 1)          # background 0x17
        expect_cell(5, 10, "╔", 14, 4)        # frame 0x4E: yellow on red
        expect_cell(6, 12, "G", 14, 4)
        expect_cell(11, 12, "░", 8, 0)        # shadow: attribute 0x08 under the box
        expect_cell(11, 11, "░", 7, 1)        # left of the shadow band: untouched
        expect_cell(6, 40, "░", 8, 0)         # right shadow band, two cells wide
        expect_cell(6, 41, "░", 8, 0)
        expect_cell(6, 42, "░", 7, 1)
        expect_cell(5, 40, "░", 7, 1)         # the band starts a line below the top
        expect_cell(20, 0, "B", 15, 2, True)  # 0xAF: blinking white on green
        cursor = t.display("#{cursor_x} #{cursor_y} #{cursor_flag}")
        if cursor != "6 22 1":
            check(False, f"cursor: got {cursor!r}, want '6 22 1'")
        t.keys("q")
        if not wait_for(lambda: "EXIT=0" in t.capture(), 3.0):
            check(False, "screendemo did not end on a key")
    finally:
        t.kill()


def signal_test(workdir):
    # SIGTERM while the screen is up: the terminal is given back all the same.
    log = os.path.join(workdir, "sig.log")
    t = Tmux(workdir, f"{KEYECHO} {log}")
    try:
        if not wait_for(lambda: "READY" in read_lines(log)):
            check(False, "keyecho did not start for the signal test")
            return
        subprocess.run(["pkill", "-TERM", "-f", f"^{KEYECHO} {log}"], check=False)
        if not wait_for(lambda: "EXIT=143" in t.capture(), 5.0):
            check(False, "keyecho did not end on SIGTERM: " + t.capture())
        flags = t.display("#{alternate_on} #{mouse_any_flag} #{keypad_flag} #{cursor_flag}")
        if flags != "0 0 0 1":
            check(False, f"terminal not restored after SIGTERM: {flags}")
    finally:
        t.kill()


def main():
    return run_tests("terminal", (key_test, screen_test, signal_test))


if __name__ == "__main__":
    sys.exit(main())
