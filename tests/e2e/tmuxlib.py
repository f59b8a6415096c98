"""A private tmux server of 80 x 25 for the end-to-end tests."""
import os
import re
import shutil
import subprocess
import sys
import time
from collections import namedtuple

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import harness  # noqa: E402
from harness import check, failures, summary  # noqa: E402,F401  (the scripts take them from here)


def run_tests(what, tests):
    """Runs each test in a fresh temporary directory after the others and
    gives the script's exit code: 1 when tmux is missing or a check failed."""
    if shutil.which("tmux") is None:
        print("tmux is missing")
        return 1
    return harness.run_tests(what, tests)


class Tmux:
    def __init__(self, workdir, command, cwd=None):
        self.sock = os.path.join(workdir, "tmux.sock")
        prefix = f"cd {cwd} && " if cwd else ""
        self.run("-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "-s", "T",
                 f"sh -c '{prefix}env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color {command}; "
                 "echo EXIT=$?; sleep 30'")
        self.run("set", "-sg", "escape-time", "25")

    def run(self, *args, check=True):
        return subprocess.run(["tmux", "-S", self.sock] + list(args), check=check,
                              capture_output=True, text=True).stdout

    def keys(self, *keys):
        self.run("send-keys", "-t", "T", *keys)

    def literal(self, text):
        self.run("send-keys", "-t", "T", "-l", text)

    def display(self, fmt):
        return self.run("display", "-p", "-t", "T", fmt).strip()

    def capture(self, escapes=False):
        # With the colours, blanks at a line's end count too: they carry a background.
        args = ["capture-pane", "-p", "-t", "T"] + (["-e", "-N"] if escapes else [])
        return self.run(*args)

    def wait_for_text(self, text, timeout=5.0):
        return wait_for(lambda: text in self.capture(), timeout)

    def exit_code(self, timeout=5.0):
        """The program's exit code once it has ended, or None."""
        def ended():
            for line in self.capture().splitlines():
                if line.startswith("EXIT="):
                    return line[5:].strip()
            return None
        code = wait_for(ended, timeout)
        return int(code) if code is not None else None

    def terminal_flags(self):
        return self.display("#{alternate_on} #{mouse_any_flag} #{keypad_flag} #{cursor_flag}")

    def kill(self):
        self.run("kill-server", check=False)


def wait_for(predicate, timeout=5.0):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.03)
    return predicate()


def quit_olbrix(t):
    """Alt+X and yes from OLBRIX's menu: the program's exit code, or None."""
    t.keys("M-x")
    t.wait_for_text("Programm wirklich beenden")
    t.keys("j")
    return t.exit_code()


def leave_editor_and_quit(t):
    """Esc and yes in the form editor, then Alt+X from the menu: the exit code."""
    t.keys("Escape")
    t.wait_for_text("Nein")
    t.keys("j")
    t.wait_for_text("Formulare")
    return quit_olbrix(t)


def write_on_empty_form_line(t):
    """In the form editor opened on the demo invoice: NEU on the empty form
    line 12 (three rows below the marker), through F7 line editing."""
    check(wait_for(lambda: "\u25ba" in t.capture()), "the editor did not open: " + t.capture())
    for _ in range(3):
        t.keys("S-Down")
    t.keys("F7")
    check(t.wait_for_text("Zeile bearbeiten"), "F7 did not start line editing: " + t.capture())
    t.literal("NEU ")
    t.keys("Enter")
    check(wait_for(lambda: "Zeile bearbeiten" not in t.capture()), "Enter did not end line editing")


# One screen cell as capture-pane -e shows it; fg and bg as PC colours, fg 8-15 bright.
Cell = namedtuple("Cell", "ch fg bg bold blink")
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]
# The PC's colours as OLBRIX sends them to a terminal of 256 colours (the
# nearest of the palette's cube and greys) and of direct colour.
PC_RGB = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
          0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
PALETTE_TO_PC = {16: 0, 19: 1, 34: 2, 37: 3, 124: 4, 127: 5, 130: 6, 248: 7,
                 240: 8, 63: 9, 83: 10, 87: 11, 203: 12, 207: 13, 227: 14, 231: 15}


def palette_colour(n):
    """The PC colour of a colour of the 256: the first sixteen are the
    terminal's named colours, the rest those OLBRIX picks (-1 for others)."""
    if n < 16:
        return ANSI_TO_PC[n & 7] + (8 if n >= 8 else 0)
    return PALETTE_TO_PC.get(n, -1)


def parse_cells(text):
    """The 25 x 80 grid of Cells of capture-pane -e output (tmux carries the
    SGR state over line ends)."""
    grid = []
    fg, bg, bold, blink = 7, 0, False, False
    for raw in text.split("\n")[:25]:
        row = []
        i = 0
        while i < len(raw):
            if raw[i] == "\x1b":
                m = re.match(r"\x1b\[([0-9;]*)m", raw[i:])
                if not m:
                    # A character set chosen (the line-drawing set: ESC ( 0) takes no cell.
                    i += 3 if re.match(r"\x1b[()].", raw[i:]) else 1
                    continue
                params = [int(p) if p else 0 for p in m.group(1).split(";")]
                j = 0
                while j < len(params):
                    p = params[j]
                    if p == 0:
                        fg, bg, bold, blink = 7, 0, False, False
                    elif p == 1:
                        bold = True
                    elif p == 22:
                        bold = False
                    elif p == 5:
                        blink = True
                    elif p == 25:
                        blink = False
                    elif 30 <= p <= 37:
                        fg = ANSI_TO_PC[p - 30]
                    elif 90 <= p <= 97:
                        fg = ANSI_TO_PC[p - 90] + 8
                    elif 40 <= p <= 47:
                        bg = ANSI_TO_PC[p - 40]
                    elif p in (38, 48) and j + 2 < len(params) and params[j + 1] == 5:
                        value = palette_colour(params[j + 2])
                        if p == 38:
                            fg = value
                        else:
                            bg = value
                        j += 2
                    elif p in (38, 48) and j + 4 < len(params) and params[j + 1] == 2:
                        rgb = params[j + 2] << 16 | params[j + 3] << 8 | params[j + 4]
                        value = PC_RGB.index(rgb) if rgb in PC_RGB else -1
                        if p == 38:
                            fg = value
                        else:
                            bg = value
                        j += 4
                    elif p == 39:
                        fg = 7
                    elif p == 49:
                        bg = 0
                    j += 1
                i += len(m.group(0))
                continue
            if raw[i] in "\x0e\x0f":  # shifts to and from the line-drawing set
                i += 1
                continue
            row.append(Cell(raw[i], fg, bg, bold, blink))
            i += 1
        while len(row) < 80:
            row.append(Cell(" ", 7, 0, False, False))
        grid.append(row)
    return grid


def locale_settings(parent, codeset=None):
    """The environment without its locale settings; with codeset
    ("ISO-8859-1") the settings of de_DE in that codeset, built below parent
    with localedef (package locales), or None when it cannot be built."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
    if codeset is None:
        return dict(env, LC_ALL="C")
    name = "de_DE." + codeset
    locales = os.path.join(parent, "locales")
    os.makedirs(locales, exist_ok=True)
    subprocess.run(["localedef", "-i", "de_DE", "-f", codeset, os.path.join(locales, name)], capture_output=True)
    if not os.path.isdir(os.path.join(locales, name)):
        return None
    return dict(env, LOCPATH=locales, LANG=name)


def settled(t):
    """Waits for OLBRIX's menu once the start-up banner has gone. The banner
    stands for about a second; the menu bar may be there before it."""
    t.wait_for_text("OLBRIX V.", timeout=3.0)
    return t.wait_for_text("Formulare") and wait_for(lambda: "OLBRIX V." not in t.capture())


def screen_rows(t):
    """What the eye sees of the 80 x 25 screen: character and colours of
    every cell, but of a blank only its background (which foreground a
    terminal keeps for a blank is the drawing library's choice)."""
    return [[(c.ch, c.bg) if c.ch == " " else c for c in row]
            for row in parse_cells(t.capture(escapes=True))]


def stable_rows(t):
    """screen_rows once the screen has stopped changing."""
    last = None
    for _ in range(30):
        rows = screen_rows(t)
        if rows == last:
            return rows
        last = rows
        time.sleep(0.3)
    return last


def first_difference(t, before):
    """Where the screen differs from before (screen_rows), for a failure message."""
    now = screen_rows(t)
    for line, (old, new) in enumerate(zip(before, now)):
        for column, (a, b) in enumerate(zip(old, new)):
            if a != b:
                return f"line {line}, column {column}: {a} became {b}"
    return "no difference"
