#!/usr/bin/env python3
"""OLBRIX in a real terminal (tmux, 80 x 25) on a fresh copy of the demo
installation: start-up, menus, the system information window, the ways out,
the fatal start-up errors and a session played back from a key file.

Usage: olbrix_frame_test.py OLBRIX DEMO_DIR DIALOGDEMO
"""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from tmuxlib import check, run_tests, Tmux, wait_for  # noqa: E402

OLBRIX, DEMO, DIALOGDEMO = (os.path.abspath(p) for p in sys.argv[1:4])


def installation(workdir):
    target = os.path.join(workdir, "voq")
    shutil.copytree(DEMO, target)
    return target


def start(workdir, args=""):
    inst = installation(workdir)
    return Tmux(workdir, f"{OLBRIX} {args}", cwd=inst), inst


def test_menus_and_leaving(workdir):
    t, _ = start(workdir)
    try:
        check(t.wait_for_text("Formulare"), "menu bar not shown: " + t.capture())
        screen = t.capture().splitlines()
        check(screen[0].startswith("     System    Formulare"), f"menu bar: {screen[0]!r}")
        check(screen[5] == "░" * 80, f"background: {screen[5]!r}")
        check("Alt+X = Ende" in screen[24], f"bottom line: {screen[24]!r}")

        t.keys("Enter")
        check(t.wait_for_text("Programminformation"), "menu 0 did not open")
        check("Systeminformation" in t.capture(), "menu 0 options missing")
        t.keys("Right")
        check(t.wait_for_text("Formular bearbeiten"), "Right did not open menu 1: " + t.capture())
        t.keys("Left")
        check(t.wait_for_text("Programminformation"), "Left did not go back")
        # Menu 0 option 3 by its hot letter: the system information window.
        t.keys("Escape")
        time.sleep(0.2)
        t.keys("Enter")
        t.wait_for_text("Programminformation")
        t.keys("s")
        check(t.wait_for_text("Release-Datum"), "system information window missing: " + t.capture())
        check("09.11.93" in t.capture(), "release date missing")
        t.keys("x")
        check(wait_for(lambda: "Release-Datum" not in t.capture()), "info window did not close")
        # Menu 0 option 2 ends the program.
        t.keys("Home")
        t.keys("Down")
        t.keys("Down")
        t.keys("Enter")
        code = t.exit_code()
        check(code == 0, f"exit code after menu 0 option 2: {code}")
        check(t.terminal_flags() == "0 0 0 1", f"terminal not restored: {t.terminal_flags()}")
    finally:
        t.kill()


def test_alt_x(workdir):
    t, _ = start(workdir, "/mono")
    try:
        check(t.wait_for_text("Formulare"), "no menu bar with /mono")
        check("\x1b[44m" not in t.capture(escapes=True), "/mono still draws a blue background")
        t.keys("M-x")
        check(t.wait_for_text("Programm wirklich beenden"), "Alt+X did not ask: " + t.capture())
        t.keys("n")
        check(wait_for(lambda: "Programm wirklich beenden" not in t.capture()), "'n' did not close the question")
        t.keys("M-x")
        t.wait_for_text("Programm wirklich beenden")
        t.keys("j")
        code = t.exit_code()
        check(code == 0, f"exit code after Alt+X J: {code}")
        check(t.terminal_flags() == "0 0 0 1", f"terminal not restored: {t.terminal_flags()}")
    finally:
        t.kill()


def test_fatal_start(workdir):
    inst = installation(workdir)
    shutil.rmtree(os.path.join(inst, "MELDUNG"))
    t = Tmux(workdir, OLBRIX, cwd=inst)
    try:
        code = t.exit_code()
        screen = t.capture()
        check(code == 5, f"exit code without MELDUNG: {code}")
        check("Meldungsdatei MESSAGES.DTS nicht gefunden !" in screen, "fatal text missing: " + screen)
        check("Programmabbruch !" in screen, "Programmabbruch missing")
    finally:
        t.kill()


def test_missing_titles(workdir):
    inst = installation(workdir)
    os.remove(os.path.join(inst, "MELDUNG", "hlines.dts"))
    t = Tmux(workdir, OLBRIX, cwd=inst)
    try:
        code = t.exit_code(8)
        check(code == 1, f"exit code without the title file: {code}")
    finally:
        t.kill()


def test_playback(workdir):
    inst = installation(workdir)
    # Open menu 0, down twice to "Programm beenden", choose it.
    with open(os.path.join(inst, "RECORD.KEY"), "wb") as f:
        f.write(b"13;Enter\r\n20480;Down\r\n20480;Down\r\n13;Enter\r\n")
    t = Tmux(workdir, f"{OLBRIX} /play", cwd=inst)
    try:
        code = t.exit_code(8)
        check(code == 0, f"playback did not end the program: {code} " + t.capture())
    finally:
        t.kill()


def test_help_viewer(workdir):
    t, _ = start(workdir)
    try:
        t.wait_for_text("Formulare")
        t.keys("F1")
        check(t.wait_for_text("Hilfe 2"), "F1 on the menu bar did not show help 2: " + t.capture())
        t.keys("Escape")
        check(wait_for(lambda: "Hilfe 2" not in t.capture()), "the help viewer did not end on Esc")
        check(t.wait_for_text("Alt+X = Ende"), "the screen did not come back after help")
        t.keys("M-x")
        t.wait_for_text("Programm wirklich beenden")
        t.keys("j")
        check(t.exit_code() == 0, "exit after help")
    finally:
        t.kill()


def test_mouse_on_the_menus(workdir):
    t, _ = start(workdir)
    try:
        t.wait_for_text("Formulare")
        check(t.display("#{mouse_sgr_flag}") == "1", "OLBRIX did not ask for SGR mouse reports")
        # A click on "System" opens menu 0; a click on "Systeminformation" (line 5) chooses it.
        t.literal("\x1b[<0;8;1M")
        t.literal("\x1b[<0;8;1m")
        check(t.wait_for_text("Programminformation"), "a click on the title did not open menu 0")
        t.literal("\x1b[<0;8;6M")
        t.literal("\x1b[<0;8;6m")
        check(t.wait_for_text("Release-Datum"), "a click on the option did not choose it: " + t.capture())
        # A right click closes the window like a key.
        t.literal("\x1b[<2;40;12M")
        t.literal("\x1b[<2;40;12m")
        check(wait_for(lambda: "Release-Datum" not in t.capture()), "the info window stayed")
        t.keys("M-x")
        t.wait_for_text("Programm wirklich beenden")
        t.keys("j")
        check(t.exit_code() == 0, "exit after the mouse test")
    finally:
        t.kill()


def test_popup_and_prompt(workdir):
    inst = installation(workdir)
    log = os.path.join(workdir, "dialog.log")
    t = Tmux(workdir, f"{DIALOGDEMO} {log}", cwd=inst)

    def logged():
        try:
            with open(log, encoding="latin-1") as f:
                return f.read()
        except FileNotFoundError:
            return ""
    try:
        check(wait_for(lambda: "READY" in logged()), "dialogdemo did not start")
        check(t.wait_for_text("Formular-Funktionen"), "pop-up menu 7 not shown: " + t.capture())
        t.keys("Down")
        t.keys("Down")
        # The third option ("Neue Variable einfügen") by a mouse click on its line (line 5 + 2 - 1 + 1).
        t.literal("\x1b[<0;26;7M")
        t.literal("\x1b[<0;26;7m")
        check(wait_for(lambda: "POPUP 2" in logged()), "the click did not choose option 2: " + logged())
        check(t.wait_for_text("Kennwort :"), "the text prompt did not come: " + t.capture())
        check("Vorgabe" in t.capture(), "the prompt does not show the initial text")
        t.literal("Neuer Text äöü")
        t.keys("BSpace")
        t.keys("Enter")
        check(wait_for(lambda: "PROMPT" in logged()), "the prompt did not end")
        want = "PROMPT 0 Neuer Text \x84\x94\n"
        got = open(log, "rb").read().decode("latin-1").split("POPUP 2\n")[-1]
        check(got == want, f"prompt result: {got!r}")
        check(t.exit_code() == 0, "dialogdemo exit code")
    finally:
        t.kill()


def test_batch_print(workdir):
    import subprocess
    inst = installation(workdir)
    run = lambda *args: subprocess.run([OLBRIX, *args], cwd=inst, capture_output=True, text=True,
                                       stdin=subprocess.DEVNULL, timeout=30)
    # The test print of a demo form into a file; nothing goes to the terminal.
    r = run("rechnung.fgn", "/PRINT:ausgabe.txt")
    out = os.path.join(inst, "ausgabe.txt")
    check(r.returncode == 0, f"batch print exit code {r.returncode}: {r.stderr}")
    check(r.stdout == "", f"batch print wrote to the terminal: {r.stdout!r}")
    check(os.path.exists(out) and os.path.getsize(out) > 0, "no print file")
    # A form that does not exist: its error on stderr, exit code 1, no file.
    r = run("FEHLT.FGN", "/PRINT:fehlt.txt")
    check(r.returncode == 1, f"missing form exit code {r.returncode}")
    check("Fehler 223" in r.stderr, f"missing form message: {r.stderr!r}")
    check(not os.path.exists(os.path.join(inst, "fehlt.txt")), "a print file for a missing form")
    r = run("/PRINT:x.txt")
    check(r.returncode == 1 and "FGN" in r.stderr, f"no form named: {r.returncode} {r.stderr!r}")


def test_command_line_help_pages(workdir):
    """/? in a terminal: a page ends with "Weiter mit einer beliebigen
    Taste"; any key, not only Enter, turns it, and the key is not echoed."""
    for key in ("x", "Down", "Enter"):
        place = os.path.join(workdir, key)
        os.makedirs(place)
        t, _ = start(place, "/?")
        try:
            check(t.wait_for_text("Weiter mit einer beliebigen Taste"), f"{key}: no first page: " + t.capture())
            t.keys(key)
            check(t.wait_for_text("Beispiele:"), f"{key} did not turn the page: " + t.capture())
            check(t.exit_code() == 0, f"{key}: exit code")
            screen = t.capture().splitlines()
            check(not any(line.strip() in ("x", "^[[B") for line in screen), f"{key} was echoed: {screen}")
        finally:
            t.kill()


def main():
    return run_tests("OLBRIX", (test_command_line_help_pages, test_batch_print, test_mouse_on_the_menus, test_popup_and_prompt, test_menus_and_leaving,
                                test_alt_x, test_fatal_start, test_missing_titles, test_playback, test_help_viewer))


if __name__ == "__main__":
    sys.exit(main())
