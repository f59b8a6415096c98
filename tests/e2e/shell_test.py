#!/usr/bin/env python3
"""The command-interpreter shell from the System menu in a real terminal
(tmux, 80 x 25) on a fresh copy of the demo installation: the marker file
ACTIVE.TMP is there exactly while the shell runs, "cd /" in the shell does
not move OLBRIX, the menu screen comes back after "exit", and "exit 3" gives
error 5.

Usage: shell_test.py OLBRIX DEMO_DIR
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(__file__))
from tmuxlib import check, run_tests, Tmux, wait_for  # noqa: E402

OLBRIX, DEMO = (os.path.abspath(p) for p in sys.argv[1:3])

MARKER_TEXT = "VOQ: Kommandointerpreter aus OLBRIX aktiv - zurück mit EXIT\r\n".encode("cp437")


def children_of(pid):
    """Process ids whose parent is pid."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        # The name in parentheses may hold blanks; the parent follows the state.
        fields = stat[stat.rindex(")") + 2:].split()
        if int(fields[1]) == pid:
            found.append(int(entry))
    return found


def cwd_of(pid):
    try:
        return os.readlink(f"/proc/{pid}/cwd")
    except OSError:
        return None


def olbrix_pid(t):
    """OLBRIX runs as the child of the pane's sh (env execs it)."""
    pane = int(t.display("#{pane_pid}"))
    def find():
        for pid in children_of(pane):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    if os.path.basename(f.read().split(b"\0")[0]) == os.path.basename(OLBRIX).encode():
                        return pid
            except OSError:
                pass
        return None
    return wait_for(find)


def marker(inst):
    return os.path.join(inst, "ACTIVE.TMP")


def read_marker(inst):
    try:
        with open(marker(inst), "rb") as f:
            return f.read()
    except OSError:
        return None


def menu_screen(t):
    screen = t.capture()
    return "Formulare" in screen and "Kommandointerpreter von OLBRIX" not in screen


def screen_modes(t):
    """Alternate screen, mouse reports of presses and drags, SGR form: "1 1 1"
    while OLBRIX has the terminal."""
    return t.display("#{alternate_on} #{mouse_button_flag} #{mouse_sgr_flag}")


def open_shell(t):
    """System menu (the first of the bar; it is open again after a function),
    its second option by the hot letter K."""
    if "Kommandointerpreter (DOS)" not in t.capture():
        t.keys("Enter")
    check(t.wait_for_text("Kommandointerpreter (DOS)"), "the System menu did not open: " + t.capture())
    t.keys("k")


def test_shell(workdir):
    inst = os.path.join(workdir, "voq")
    shutil.copytree(DEMO, inst)
    # Something on the terminal's normal screen before OLBRIX starts.
    t = Tmux(workdir, f'sh -c "echo ALTER-INHALT; exec env SHELL=/bin/sh {OLBRIX}"', cwd=inst)
    try:
        check(t.wait_for_text("Formulare"), "no menu bar: " + t.capture())
        pid = olbrix_pid(t)
        check(pid is not None, "OLBRIX's process not found")
        check(not os.path.exists(marker(inst)), "ACTIVE.TMP before the shell")

        # A good run: the marker while the shell runs, "cd /" stays in the shell.
        open_shell(t)
        check(wait_for(lambda: read_marker(inst) == MARKER_TEXT),
              f"ACTIVE.TMP missing or wrong while the shell runs: {read_marker(inst)!r}")
        shells = wait_for(lambda: children_of(pid)) if pid else None
        check(bool(shells), "no shell below OLBRIX")
        # The shell starts on a cleared screen with the way back at the top.
        check(wait_for(lambda: t.capture().startswith("Kommandointerpreter von OLBRIX - zur\u00fcck zum Programm mit EXIT")),
              "no hint at the top of the shell's screen: " + t.capture())
        check("ALTER-INHALT" not in t.capture(), "the shell starts on the old screen: " + t.capture())
        t.literal("cd /")
        t.keys("Enter")
        if shells:
            check(wait_for(lambda: cwd_of(shells[0]) == "/"), "cd / did not reach the shell")
        check(cwd_of(pid) == os.path.realpath(inst), f"OLBRIX moved to {cwd_of(pid)}")
        check(read_marker(inst) == MARKER_TEXT, "ACTIVE.TMP went away while the shell runs")
        # The shell has the terminal: OLBRIX's screen left, mouse reports off.
        check(screen_modes(t) == "0 0 0", f"terminal not handed over: {screen_modes(t)}")
        t.literal("exit")
        t.keys("Enter")
        check(wait_for(lambda: menu_screen(t)), "the menu screen did not come back: " + t.capture())
        check(not os.path.exists(marker(inst)), "ACTIVE.TMP left after exit")
        check(cwd_of(pid) == os.path.realpath(inst), f"OLBRIX not in its directory after the shell: {cwd_of(pid)}")
        check("Programm nicht ausf" not in t.capture(), "an error after a good shell: " + t.capture())
        check(screen_modes(t) == "1 1 1", f"terminal not taken back: {screen_modes(t)}")

        # A shell that ends with 3: error 5, the marker gone all the same.
        open_shell(t)
        check(wait_for(lambda: read_marker(inst) == MARKER_TEXT), "ACTIVE.TMP missing in the second shell")
        if pid:
            check(bool(wait_for(lambda: children_of(pid))), "no second shell below OLBRIX")
        t.literal("exit 3")
        t.keys("Enter")
        check(t.wait_for_text("Programm nicht ausf"), "exit 3 did not show error 5: " + t.capture())
        check("[5]" in t.capture(), "the box does not show number 5: " + t.capture())
        check(not os.path.exists(marker(inst)), "ACTIVE.TMP left after exit 3")
        t.keys("Enter")
        check(wait_for(lambda: menu_screen(t) and "Programm nicht ausf" not in t.capture()),
              "the menu screen did not come back after the error: " + t.capture())

        t.keys("M-x")
        check(t.wait_for_text("Programm wirklich beenden"), "Alt+X did not ask")
        t.keys("j")
        check(t.exit_code() == 0, "exit code")
        check(not os.path.exists(os.path.join(inst, "DEBUG.TXT")), "windows or memory left over: DEBUG.TXT")
    finally:
        t.kill()


def main():
    sys.exit(run_tests("shell", (test_shell,)))


if __name__ == "__main__":
    main()
