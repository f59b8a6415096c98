#!/usr/bin/env python3
"""The built-in text editor in a real terminal (tmux, 80 x 25) on a fresh copy
of the demo installation: the test data opened from menu Formulare, edited,
saved with F2 or left with Esc; a file it cannot hold handed to the external
editor; zoom, the window menu and a window dragged with the mouse.

Usage: text_editor_test.py OLBRIX DEMO_DIR
"""
import os
import shutil
import stat
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from tmuxlib import check, run_tests, Tmux, quit_olbrix, wait_for  # noqa: E402

OLBRIX, DEMO = (os.path.abspath(p) for p in sys.argv[1:3])
LEGEND = "F2 Sichern"


def start(workdir, test_data, env=""):
    inst = os.path.join(workdir, "voq")
    shutil.copytree(DEMO, inst, ignore=shutil.ignore_patterns("tools"))
    with open(os.path.join(inst, "FGPRTEST.DAT"), "wb") as f:
        f.write(b"".join(line + b"\r\n" for line in test_data))
    return Tmux(workdir, f"env {env} {OLBRIX}", cwd=inst), inst


def test_data_bytes(inst):
    with open(os.path.join(inst, "FGPRTEST.DAT"), "rb") as f:
        return f.read()


def open_test_data(t):
    """Menu Formulare, test data, the name taken in the file box."""
    t.wait_for_text("Formulare")
    wait_for(lambda: "OLBRIX V." not in t.capture())
    t.keys("Enter")
    t.wait_for_text("Programminformation")
    t.keys("Right")
    t.wait_for_text("Formular bearbeiten")
    for _ in range(3):
        t.keys("Down")
        time.sleep(0.1)
    t.keys("Enter")
    check(t.wait_for_text("Liste der Dateien"), "no file box: " + t.capture())
    t.keys("Enter")


def rows(t):
    return t.capture().splitlines()


def top_frame(t):
    """The editor's top frame line (screen line 2 unless zoomed or moved)."""
    return rows(t)[2]


def test_edit_and_save(workdir):
    lines = [b"Menge   12", b"abc", b"def", b"a" * 100, b"b" * 40, b"c" * 129, b"", b""]
    t, inst = start(workdir, lines)
    try:
        open_test_data(t)
        check(t.wait_for_text(LEGEND), "the editor did not open: " + t.capture())
        check("FGPRTEST.DAT" in top_frame(t), f"title: {top_frame(t)!r}")
        # Enter with the cursor on the 1 of "Menge   12".
        for _ in range(8):
            t.keys("Right")
        t.keys("Enter")
        # Backspace at column 0 under "abc".
        t.keys("Down", "Down", "BSpace")
        # Del at the end of the 100 a's before the 40 b's.
        t.keys("Down", "Down", "End", "DC")
        # Ins shows the overwrite letter, again the insert letter.
        t.keys("IC")
        check(wait_for(lambda: "\u00dc" in top_frame(t)), "Ins did not show \u00dc: " + top_frame(t))
        t.keys("IC")
        check(wait_for(lambda: "\u00dc" not in top_frame(t) and "E" in top_frame(t)[60:]),
              "Ins again did not show E: " + top_frame(t))
        # An umlaut at the start of the a's.
        t.keys("Home")
        t.literal("\u00e4")
        time.sleep(0.2)
        t.keys("F2")
        check(t.wait_for_text("Formular bearbeiten") or wait_for(lambda: LEGEND not in t.capture()),
              "F2 did not leave the editor")
        wanted = [b"Menge", b"12", b"ab", b"def", b"\x84" + b"a" * 100, b"b" * 40, b"c" * 129]
        got = test_data_bytes(inst)
        check(got == b"".join(line + b"\r\n" for line in wanted), f"saved file: {got!r}")
        t.keys("Escape")
        check(quit_olbrix(t) == 0, "exit code")
    finally:
        t.kill()


def test_escape_leaves_the_file(workdir):
    t, inst = start(workdir, [b"eins", b"zwei"])
    before = test_data_bytes(inst)
    try:
        open_test_data(t)
        check(t.wait_for_text(LEGEND), "the editor did not open: " + t.capture())
        t.literal("xyz")
        t.keys("Enter", "Escape")
        check(t.wait_for_text("Nein"), "Esc did not ask: " + t.capture())
        t.keys("j")
        check(wait_for(lambda: LEGEND not in t.capture()), "Esc and yes did not leave: " + t.capture())
        check(test_data_bytes(inst) == before, "leaving with Esc changed the file")
        t.keys("Escape")
        check(quit_olbrix(t) == 0, "exit code")
    finally:
        t.kill()


def test_external_editor(workdir):
    record = os.path.join(workdir, "argumente.txt")
    script = os.path.join(workdir, "editor.sh")
    with open(script, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s|" "$@" > {record}\n')
    os.chmod(script, stat.S_IRWXU)
    t, inst = start(workdir, [b"kurz", b"x" * 130], env=f"VISUAL={script}")
    try:
        open_test_data(t)
        check(t.wait_for_text("Zeile zu lang"), "no error 257: " + t.capture())
        t.keys("Enter")
        check(wait_for(lambda: os.path.exists(record)), "the external editor did not run")
        if os.path.exists(record):
            with open(record) as f:
                check(f.read() == "FGPRTEST.DAT|", "the external editor's arguments: " + open(record).read())
        check(t.wait_for_text("Formulare"), "no menu after the external editor: " + t.capture())
        t.keys("Escape")
        check(quit_olbrix(t) == 0, "exit code")
    finally:
        t.kill()


def test_zoom_menu_and_mouse(workdir):
    t, inst = start(workdir, [b"eins", b"zwei"])
    try:
        open_test_data(t)
        check(t.wait_for_text(LEGEND), "the editor did not open: " + t.capture())
        # F5: the frame from screen line 1 to 21, over the whole width.
        t.keys("F5")
        check(wait_for(lambda: rows(t)[21].startswith("\u255a") and rows(t)[21].endswith("\u255d")),
              "F5 did not zoom: " + t.capture())
        t.keys("F5")
        check(wait_for(lambda: rows(t)[18][1:2] == "\u255a"), "F5 did not unzoom: " + t.capture())
        # F10: the window menu.
        t.keys("F10")
        check(t.wait_for_text("Verschieben"), "F10 did not open the window menu: " + t.capture())
        t.keys("Escape")
        check(wait_for(lambda: "Verschieben" not in t.capture()), "Esc did not close the window menu")
        # The top frame line dragged three columns right and two lines down:
        # the window goes down two lines and right as far as it can, two columns.
        t.literal("\x1b[<0;31;3M")
        t.literal("\x1b[<32;33;4M")
        t.literal("\x1b[<32;34;5M")
        t.literal("\x1b[<0;34;5m")
        check(wait_for(lambda: rows(t)[20][3:4] == "\u255a" and rows(t)[20].endswith("\u255d")),
              "the drag did not move the window: " + t.capture())
        # Still the editor: Esc and yes leave.
        t.keys("Escape")
        t.wait_for_text("Nein")
        t.keys("j")
        check(wait_for(lambda: LEGEND not in t.capture()), "the editor did not end")
        t.keys("Escape")
        check(quit_olbrix(t) == 0, "exit code")
    finally:
        t.kill()


def main():
    return run_tests("text editor", (test_edit_and_save, test_escape_leaves_the_file, test_external_editor,
                                     test_zoom_menu_and_mouse))


if __name__ == "__main__":
    sys.exit(main())
