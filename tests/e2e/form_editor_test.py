#!/usr/bin/env python3
"""The form editor in a real terminal (tmux, 80 x 25) on a fresh copy of the
demo installation: opened from the command line and from the menu, scrolled
with keys and the mouse, a line changed and saved with F2, left with Esc.

Usage: form_editor_test.py OLBRIX DEMO_DIR
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(__file__))
from tmuxlib import (check, run_tests, Tmux, leave_editor_and_quit, quit_olbrix, wait_for,  # noqa: E402
                     write_on_empty_form_line)

OLBRIX, DEMO = (os.path.abspath(p) for p in sys.argv[1:3])


def start(workdir, args=""):
    inst = os.path.join(workdir, "voq")
    shutil.copytree(DEMO, inst)
    return Tmux(workdir, f"{OLBRIX} {args}", cwd=inst), inst


def form_bytes(inst, name="RECHNUNG.FGN"):
    with open(os.path.join(inst, "FORMULAR", name), "rb") as f:
        return f.read()


def click(t, column, line, button=0):
    """A click at 0-based cell (column, line), as an SGR mouse report."""
    t.literal(f"\x1b[<{button};{column + 1};{line + 1}M")
    t.literal(f"\x1b[<{button};{column + 1};{line + 1}m")


def rows(t):
    return t.capture().splitlines()


def test_command_line_start_and_leaving(workdir):
    t, inst = start(workdir, "RECHNUNG.FGN")
    before = form_bytes(inst)
    try:
        check(t.wait_for_text("RECHNUNG.FGN"), "the editor did not open the form: " + t.capture())
        screen = rows(t)
        check(screen[1].lstrip().startswith("\u2554") or "RECHNUNG.FGN" in screen[1], f"headline: {screen[1]!r}")
        check("\u25ba" in screen[11][:5], f"line marker missing: {screen[11]!r}")
        check(screen[0].strip() == "" or "Formulare" in screen[0], f"top line: {screen[0]!r}")
        # End shows only the last line, in the top row.
        t.keys("End")
        check(wait_for(lambda: rows(t)[3][4:78].strip() == ""), "End did not scroll: " + t.capture())
        t.keys("Home")
        # Esc asks; No keeps the editor, Yes leaves to the menu without writing.
        t.keys("Escape")
        check(t.wait_for_text("Nein"), "Esc did not ask: " + t.capture())
        t.keys("n")
        check(wait_for(lambda: "RECHNUNG.FGN" in t.capture() and "Nein" not in t.capture()), "No did not stay")
        t.keys("Escape")
        t.wait_for_text("Nein")
        t.keys("j")
        check(t.wait_for_text("Formulare"), "Yes did not go back to the menu: " + t.capture())
        check(form_bytes(inst) == before, "leaving with Esc changed the form")
        check(quit_olbrix(t) == 0, "exit code")
    finally:
        t.kill()


def test_menu_edit_change_and_save(workdir):
    t, inst = start(workdir)
    before = form_bytes(inst).split(b"\r\n")
    try:
        check(t.wait_for_text("Formulare"), "no menu bar")
        t.keys("Enter")
        t.wait_for_text("Programminformation")
        t.keys("Right")
        check(t.wait_for_text("Formular bearbeiten"), "menu 1 did not open: " + t.capture())
        t.keys("Enter")
        check(t.wait_for_text("RECHNUNG.FGN"), "the file box does not list the forms: " + t.capture())
        # The file box: type the name and take it.
        t.literal("FORMULAR\\RECHNUNG.FGN")
        t.keys("Enter")
        write_on_empty_form_line(t)
        t.keys("F2")
        check(t.wait_for_text("Formular bearbeiten") or t.wait_for_text("Formulare"), "F2 did not leave")
        after = form_bytes(inst).split(b"\r\n")
        check(len(after) == len(before), f"line count changed: {len(before)} -> {len(after)}")
        changed = [i for i, (a, b) in enumerate(zip(before, after)) if a != b]
        check(changed == [12], f"changed lines: {changed}")
        if changed == [12]:
            check(after[12].rstrip() == b"NEU", f"line 12: {after[12]!r}")
        check(form_bytes(inst).endswith(b"\r\n"), "the form lost its CR LF line ends")
        # F10 opens the editor's menu; its entries act as their keys.
        t.keys("Enter")
        t.wait_for_text("Formular bearbeiten")
        t.keys("Enter")
        t.wait_for_text("Dateiname")
        t.literal("FORMULAR\\RECHNUNG.FGN")
        t.keys("Enter")
        check(wait_for(lambda: "\u25ba" in t.capture()), "the editor did not open a second time")
        t.keys("F10")
        check(t.wait_for_text("Formular-Funktionen"), "F10 did not open the menu: " + t.capture())
        t.keys("a")
        check(t.wait_for_text("Variable:"), "the menu's 'Variable anzeigen' did not act: " + t.capture())
        t.keys("Enter")
        t.keys("Escape")
        t.wait_for_text("Nein")
        t.keys("j")
        check(t.wait_for_text("Formulare"), "Esc did not leave the second time")
        # Every window the editor opened was given back: nothing in the diagnostics.
        check(not os.path.exists(os.path.join(inst, "DEBUG.TXT")), "windows or memory left over: DEBUG.TXT")
        check(quit_olbrix(t) == 0, "exit code")
    finally:
        t.kill()


def test_mouse_in_the_editor(workdir):
    t, inst = start(workdir, "RECHNUNG.FGN")
    before = form_bytes(inst)
    try:
        check(t.wait_for_text("RECHNUNG.FGN"), "the editor did not open")
        screen = rows(t)
        check(screen[1][:3].strip() == "1" or "1" in screen[1][:3], f"mouse ledge missing: {screen[1][:4]!r}")
        # A click on the down arrow of the vertical scroll bar scrolls one line.
        first = rows(t)[2]
        click(t, 79, 20)
        check(wait_for(lambda: rows(t)[2] != first), "the scroll-bar arrow did not scroll")
        # Each of the three cells of the [■] mark opens the function menu.
        for column in (3, 4, 5):
            click(t, column, 1)
            check(t.wait_for_text("Formular-Funktionen"), f"a click on column {column} of the mark: " + t.capture())
            t.keys("Escape")
            check(wait_for(lambda: "Formular-Funktionen" not in t.capture()), "Esc did not close the menu")
        # A click on a variable shows its meaning; a key closes the window.
        click(t, 6, 10)
        check(t.wait_for_text("Variable:"), "a click on FIRMA did not show its meaning: " + t.capture())
        t.keys("Enter")
        check(wait_for(lambda: "Variable:" not in t.capture()), "the meaning window stayed")
        # A click on the line marker edits the line; Esc ends the edit unchanged.
        click(t, 3, 11)
        check(t.wait_for_text("Zeile bearbeiten"), "a click on the line marker did not edit: " + t.capture())
        t.keys("Escape")
        check(wait_for(lambda: "Zeile bearbeiten" not in t.capture()), "Esc did not end the line edit")
        # The vertical marker dragged down the bar scrolls the page; Home goes back.
        t.keys("Home")
        check(wait_for(lambda: rows(t)[2] == first), "Home did not show the first line")
        top = rows(t)[2]
        t.literal("\x1b[<0;80;4M")
        t.literal("\x1b[<32;80;13M")
        t.literal("\x1b[<0;80;13m")
        check(wait_for(lambda: rows(t)[2] != top), "dragging the marker did not scroll: " + t.capture())
        t.keys("Home")
        check(wait_for(lambda: rows(t)[2] == top), "Home did not go back")
        # A click on the track below the middle pages down.
        click(t, 79, 18)
        check(wait_for(lambda: rows(t)[2] != top), "a click on the track did not page")
        t.keys("Home")
        wait_for(lambda: rows(t)[2] == top)
        # The ledge's F2 saves and leaves.
        click(t, 1, 3)
        check(t.wait_for_text("Formulare"), "the ledge's F2 did not leave: " + t.capture())
        check(form_bytes(inst) == before, "saving an unchanged form changed its bytes")
        check(quit_olbrix(t) == 0, "exit code")
    finally:
        t.kill()


def main():
    sys.exit(run_tests("form editor", (test_command_line_start_and_leaving, test_menu_edit_change_and_save,
                                       test_mouse_in_the_editor)))


if __name__ == "__main__":
    main()
