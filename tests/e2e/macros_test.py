#!/usr/bin/env python3
"""Keyboard macros in a real terminal (tmux, 80 x 25) on a fresh copy of the
demo installation: keys recorded, saved as ENDE.MAC after a restart and played
back, which leaves the program; the names dialog and the refusals.

Usage: macros_test.py OLBRIX DEMO_DIR
"""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from tmuxlib import check, run_tests, Tmux, quit_olbrix, wait_for  # noqa: E402

OLBRIX, DEMO = (os.path.abspath(p) for p in sys.argv[1:3])
MENU = "Makro speichern"


def start(workdir, inst, number):
    place = os.path.join(workdir, f"run{number}")
    os.makedirs(place)
    t = Tmux(place, OLBRIX, cwd=inst)
    check(t.wait_for_text("Formulare") and wait_for(lambda: "OLBRIX V." not in t.capture()),
          "no menu bar: " + t.capture())
    time.sleep(0.2)
    return t


def macro_menu(t, entry):
    """Shift+F10 and the entry (0 record, 1 save, 2 play, 3 names)."""
    t.keys("S-F10")
    check(t.wait_for_text(MENU), "Shift+F10 did not open the macro menu: " + t.capture())
    t.keys("Home")  # the menu remembers the entry chosen last
    for _ in range(entry):
        t.keys("Down")
        time.sleep(0.1)
    t.keys("Enter")


def name_in_file_box(t, name):
    check(t.wait_for_text("Liste der Dateien"), "no file box: " + t.capture())
    t.keys("C-y")
    t.literal(name)
    t.keys("Enter")


def read(inst, name):
    with open(os.path.join(inst, name), "rb") as f:
        return f.read()


def test_record_save_play(workdir):
    inst = os.path.join(workdir, "voq")
    shutil.copytree(DEMO, inst, ignore=shutil.ignore_patterns("tools"))
    # Recording: Enter, Down, Down, Enter from the menu bar is menu 0, option 2: the end.
    t = start(workdir, inst, 1)
    try:
        macro_menu(t, 0)
        check(wait_for(lambda: "MAKRO" in t.capture().splitlines()[0]), "no recording mark: " + t.capture())
        for key in ("Enter", "Down", "Down", "Enter"):
            t.keys(key)
            time.sleep(0.2)
        check(t.exit_code() == 0, "the recorded keys did not end the program")
    finally:
        t.kill()
    check(read(inst, "RECORD.KEY") == b"13;Enter\r\n20480;\x1f\r\n20480;\x1f\r\n13;Enter\r\n",
          f"recorded keys: {read(inst, 'RECORD.KEY')!r}")
    # After a restart: saved as ENDE.MAC, then played.
    t = start(workdir, inst, 2)
    try:
        macro_menu(t, 1)
        name_in_file_box(t, "ENDE.MAC")
        check(wait_for(lambda: os.path.exists(os.path.join(inst, "ENDE.MAC"))), "ENDE.MAC not saved")
        check(not os.path.exists(os.path.join(inst, "RECORD.KEY")), "RECORD.KEY left beside ENDE.MAC")
        macro_menu(t, 2)
        check(t.wait_for_text("Liste der Dateien"), "no file box: " + t.capture())
        check(t.wait_for_text("ENDE.MAC"), "the box does not list the macro: " + t.capture())
        name_in_file_box(t, "ENDE.MAC")
        check(t.exit_code(timeout=10) == 0, "playing ENDE.MAC did not leave the program: " + t.capture())
    finally:
        t.kill()


def test_names_and_refusals(workdir):
    inst = os.path.join(workdir, "voq")
    shutil.copytree(DEMO, inst, ignore=shutil.ignore_patterns("tools"))
    t = start(workdir, inst, 1)
    try:
        # The names dialog saved with F2: every field "nicht belegt".
        macro_menu(t, 3)
        check(t.wait_for_text("Makrotasten belegen"), "no names dialog: " + t.capture())
        t.keys("F2")
        check(wait_for(lambda: os.path.exists(os.path.join(inst, "MAKROS.DAT"))), "MAKROS.DAT not written")
        lines = read(inst, "MAKROS.DAT").split(b"\r\n")
        check(lines[:9] == [b"nicht belegt"] * 9, f"MAKROS.DAT: {lines!r}")
        # Shift+F3 on "nicht belegt": error 291.
        t.keys("S-F3")
        check(t.wait_for_text("Makrodatei nicht gefunden"), "Shift+F3 gave no error 291: " + t.capture())
        t.keys("Enter")
        check(wait_for(lambda: "Makrodatei nicht gefunden" not in t.capture()), "error 291 did not close")
        # Ctrl+F5 outside a recording: error 289.
        t.keys("C-F5")
        check(t.wait_for_text("Meldungsfenster kann nur"), "Ctrl+F5 gave no error 289: " + t.capture())
        t.keys("Enter")
        check(wait_for(lambda: "Meldungsfenster kann nur" not in t.capture()), "error 289 did not close")
        # Saving with nothing recorded says so, and asks for no name.
        macro_menu(t, 1)
        check(t.wait_for_text("Nichts aufgezeichnet"), "no error 294: " + t.capture())
        check("Liste der Dateien" not in t.capture(), "a file box with nothing to save: " + t.capture())
        t.keys("Enter")
        check(wait_for(lambda: "Nichts aufgezeichnet" not in t.capture()), "error 294 did not close")
        # A macro name without .MAC: error 292, then the file box again.
        with open(os.path.join(inst, "RECORD.KEY"), "wb") as f:
            f.write(b"13;Enter\r\n")
        macro_menu(t, 1)
        name_in_file_box(t, "ENDE.TXT")
        check(t.wait_for_text("Endung .MAC"), "no error 292: " + t.capture())
        t.keys("Enter")
        check(t.wait_for_text("Liste der Dateien"), "the file box did not come again: " + t.capture())
        t.keys("Escape")
        check(wait_for(lambda: "Liste der Dateien" not in t.capture()), "Esc did not close the file box")
        check(quit_olbrix(t) == 0, "exit code")
    finally:
        t.kill()


def main():
    return run_tests("macro", (test_record_save_play, test_names_and_refusals))


if __name__ == "__main__":
    sys.exit(main())
