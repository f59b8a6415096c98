#!/usr/bin/env python3
"""Nothing a user made is lost on the way out (tmux, 80 x 25, a fresh copy
of the demo installation): Alt+X with unsaved changes in the form editor or
the text editor first asks whether to save them, and keys typed while the
window is too small are dropped instead of being carried out unseen.

Usage: unsaved_work_test.py OLBRIX DEMO_DIR
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(__file__))
from tmuxlib import (check, first_difference, run_tests, screen_rows, stable_rows, Tmux,  # noqa: E402
                     leave_editor_and_quit, wait_for, write_on_empty_form_line)

OLBRIX, DEMO = (os.path.abspath(p) for p in sys.argv[1:3])
QUESTION = "nicht gesichert"


def start(workdir, args=""):
    inst = os.path.join(workdir, "voq")
    shutil.copytree(DEMO, inst)
    return Tmux(workdir, f"{OLBRIX} {args}", cwd=inst), inst


def read(inst, *path):
    with open(os.path.join(inst, *path), "rb") as f:
        return f.read()


def test_alt_x_in_the_form_editor(workdir):
    for answer in ("j", "n", "Escape"):
        t, inst = start(os.path.join(workdir, answer), "RECHNUNG.FGN")
        before = read(inst, "FORMULAR", "RECHNUNG.FGN")
        try:
            write_on_empty_form_line(t)
            t.keys("M-x")
            check(t.wait_for_text(QUESTION), f"{answer}: Alt+X did not ask about the changes: " + t.capture())
            check("Programm wirklich beenden" not in t.capture(), f"{answer}: both questions at once")
            t.keys(answer)
            after = read(inst, "FORMULAR", "RECHNUNG.FGN")
            if answer == "Escape":
                check(wait_for(lambda: QUESTION not in t.capture()), "Esc did not close the question")
                check("RECHNUNG.FGN" in t.capture() and "\u25ba" in t.capture(), "Esc did not go back to the editor")
                check(after == before, "Esc wrote the form")
                # The changes are still there: Alt+X, clicked on the bottom line
                # this time, asks again, and No ends.
                t.literal("\x1b[<0;61;25M\x1b[<0;61;25m")
                check(t.wait_for_text(QUESTION), "the changes were lost after Esc")
                t.keys("n")
                check(t.exit_code() == 0, "No after Esc did not end with 0")
                continue
            code = t.exit_code()
            check(code == 0, f"{answer}: exit code {code}: " + t.capture())
            after = read(inst, "FORMULAR", "RECHNUNG.FGN")
            if answer == "j":
                lines = after.split(b"\r\n")
                check(lines[12].rstrip() == b"NEU", f"Ja did not save line 12: {lines[12]!r}")
                check(len(lines) == len(before.split(b"\r\n")), "Ja changed the line count")
            else:
                check(after == before, "Nein wrote the form")
        finally:
            t.kill()


def test_alt_x_unchanged_asks_as_before(workdir):
    t, inst = start(workdir, "RECHNUNG.FGN")
    try:
        check(wait_for(lambda: "\u25ba" in t.capture()), "the editor did not open")
        t.keys("M-x")
        check(t.wait_for_text("Programm wirklich beenden"), "unchanged form: not the usual question: " + t.capture())
        check(QUESTION not in t.capture(), "unchanged form: asked about changes")
        t.keys("j")
        check(t.exit_code() == 0, "exit code")
    finally:
        t.kill()


def test_alt_x_in_the_text_editor(workdir):
    # The test data (Ctrl+F7) open from the form editor: the text's question
    # comes first; the form is unchanged, so nothing more is asked.
    t, inst = start(workdir, "RECHNUNG.FGN")
    before = read(inst, "FGPRTEST.DAT")
    try:
        check(wait_for(lambda: "\u25ba" in t.capture()), "the form editor did not open")
        t.keys("C-F7")
        check(t.wait_for_text("Textdatei"), "Ctrl+F7 did not offer the test data: " + t.capture())
        t.keys("Enter")
        check(wait_for(lambda: "Textdatei" not in t.capture() and "FGPRTEST.DAT" in t.capture()),
              "the text editor did not open: " + t.capture())
        t.literal("X")
        t.keys("M-x")
        check(t.wait_for_text(QUESTION), "Alt+X in the text editor did not ask: " + t.capture())
        t.keys("j")
        check(t.exit_code() == 0, "exit code: " + t.capture())
        after = read(inst, "FGPRTEST.DAT")
        check(after != before and after.startswith(b"X"), f"the test data do not hold the typed X: {after[:40]!r}")
    finally:
        t.kill()


def test_keys_behind_the_size_notice_are_dropped(workdir):
    t, inst = start(workdir, "RECHNUNG.FGN")
    before_file = read(inst, "FORMULAR", "RECHNUNG.FGN")
    try:
        check(wait_for(lambda: "\u25ba" in t.capture()), "the editor did not open")
        before = stable_rows(t)
        t.run("resize-window", "-t", "T", "-x", "80", "-y", "24")
        check(t.wait_for_text("zu klein"), "no size notice at 80 x 24: " + t.capture())
        for key in ("Tab", "F8", "Enter"):
            t.keys(key)
        t.run("resize-window", "-t", "T", "-x", "80", "-y", "25")
        check(wait_for(lambda: screen_rows(t) == before), "the screen that came back is not the one left: "
              + first_difference(t, before))
        check("wirklich" not in t.capture(), "a question stands open: " + t.capture())
        check(leave_editor_and_quit(t) == 0, "exit code")
        check(read(inst, "FORMULAR", "RECHNUNG.FGN") == before_file, "the form changed")
    finally:
        t.kill()


if __name__ == "__main__":
    sys.exit(run_tests("unsaved work", (test_alt_x_in_the_form_editor, test_alt_x_unchanged_asks_as_before,
                                        test_alt_x_in_the_text_editor, test_keys_behind_the_size_notice_are_dropped)))
