#!/usr/bin/env python3
"""Form names typed without the folder and in lower case, in a real terminal
(tmux, 80 x 25) on a fresh copy of the demo installation: creating over the
demo invoice asks first, and editing opens it.

Usage: form_names_test.py OLBRIX DEMO_DIR
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(__file__))
from tmuxlib import check, run_tests, Tmux, leave_editor_and_quit, quit_olbrix, wait_for  # noqa: E402

OLBRIX, DEMO = (os.path.abspath(p) for p in sys.argv[1:3])


def start(workdir):
    inst = os.path.join(workdir, "voq")
    shutil.copytree(DEMO, inst)
    return Tmux(workdir, OLBRIX, cwd=inst), inst


def form_bytes(inst):
    with open(os.path.join(inst, "FORMULAR", "RECHNUNG.FGN"), "rb") as f:
        return f.read()


def open_forms_menu(t):
    check(t.wait_for_text("Formulare"), "no menu bar")
    t.keys("Enter")
    t.wait_for_text("Programminformation")
    t.keys("Right")
    check(t.wait_for_text("Formular anlegen"), "the forms menu did not open: " + t.capture())


def test_create_over_the_invoice_asks_and_no_keeps_it(workdir):
    t, inst = start(workdir)
    before = form_bytes(inst)
    try:
        open_forms_menu(t)
        t.keys("Down")
        t.keys("Enter")
        check(t.wait_for_text("RECHNUNG.FGN"), "the file box does not list the forms: " + t.capture())
        t.literal("rechnung.fgn")
        t.keys("Enter")
        check(t.wait_for_text("Das Formular existiert bereits"), "no question 760: " + t.capture())
        t.keys("n")
        check(wait_for(lambda: "existiert bereits" not in t.capture()), "No did not close the question")
        check(t.wait_for_text("RECHNUNG.FGN"), "No did not go back to the file box: " + t.capture())
        t.keys("Escape")
        check(wait_for(lambda: "Dateiname" not in t.capture()), "Esc did not close the file box")
        check(form_bytes(inst) == before, "the demo invoice changed")
        check(sorted(os.listdir(os.path.join(inst, "FORMULAR"))) == sorted(os.listdir(os.path.join(DEMO, "FORMULAR"))),
              "the forms folder changed")
        check(quit_olbrix(t) == 0, "exit code")
        check(form_bytes(inst) == before, "the demo invoice changed after the end")
    finally:
        t.kill()


def test_edit_with_a_lower_case_name_opens_the_invoice(workdir):
    t, inst = start(workdir)
    before = form_bytes(inst)
    try:
        open_forms_menu(t)
        t.keys("Enter")
        check(t.wait_for_text("RECHNUNG.FGN"), "the file box does not list the forms: " + t.capture())
        t.literal("rechnung.fgn")
        t.keys("Enter")
        check(wait_for(lambda: "\u25ba" in t.capture()), "the editor did not open: " + t.capture())
        screen = t.capture()
        check("Die Datei wurde nicht gefunden" not in screen, "the form was not found: " + screen)
        check("RECHNUNG.FGN" in screen.splitlines()[1], "headline: " + screen.splitlines()[1])
        check("FIRMA" in screen, "the demo invoice is not shown: " + screen)
        check(leave_editor_and_quit(t) == 0, "exit code")
        check(form_bytes(inst) == before, "opening and leaving changed the invoice")
    finally:
        t.kill()


def main():
    sys.exit(run_tests("form names", (test_create_over_the_invoice_asks_and_no_keeps_it,
                                      test_edit_with_a_lower_case_name_opens_the_invoice)))


if __name__ == "__main__":
    main()
