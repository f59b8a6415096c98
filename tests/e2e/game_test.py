#!/usr/bin/env python3
"""The hidden game in a real terminal (tmux, 80 x 25) on a fresh copy of the
demo installation: the character 222 opens it over the menu, pieces come
down, Esc gives back the screen cell for cell and the cursor, and the next
key reaches OLBRIX again.

Usage: game_test.py OLBRIX DEMO_DIR
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(__file__))
from tmuxlib import (check, run_tests, Tmux, first_difference, parse_cells, quit_olbrix, screen_rows, settled,  # noqa: E402
                     stable_rows, wait_for)

OLBRIX, DEMO = (os.path.abspath(p) for p in sys.argv[1:3])

CHAR_222 = "\u2590"  # what the terminal sends for the character 222 of code page 437
BLOCK = "\u2588"     # the full block the board is drawn with


def board(t):
    """The cells of the board area: lines 4 to 19, columns 28 to 47."""
    return [row[28:48] for row in parse_cells(t.capture(escapes=True))[4:20]]


def cursor(t):
    return t.display("#{cursor_x} #{cursor_y} #{cursor_flag}")


def test_game(workdir):
    inst = os.path.join(workdir, "voq")
    shutil.copytree(DEMO, inst)
    t = Tmux(workdir, OLBRIX, cwd=inst)
    try:
        check(settled(t), "menu bar not shown: " + t.capture())
        before = stable_rows(t)
        cursor_before = cursor(t)

        t.literal(CHAR_222)
        check(t.wait_for_text("TETRIS"), "the game window did not open: " + t.capture())
        check(t.wait_for_text("Spielstand"), "no score window: " + t.capture())
        check(t.wait_for_text("Level 0 / 0"), "no level shown: " + t.capture())
        first = board(t)
        check(all(c.ch == BLOCK for row in first for c in row),
              "the board is not a field of full blocks: " + t.capture())
        colours = [c.fg for row in first for c in row]
        check(colours.count(3) >= 320 - 8, f"the empty board is not cyan: {colours}")
        check(len(set(colours)) == 2, f"not one piece on an empty board: {set(colours)}")
        # A piece comes down: the board changes within a few fall steps.
        check(wait_for(lambda: board(t) != first, timeout=5.0), "nothing moves on the board")

        t.keys("Escape")
        check(wait_for(lambda: screen_rows(t) == before, timeout=5.0),
              "screen not given back cell for cell: " + first_difference(t, before))
        check(cursor(t) == cursor_before, f"cursor {cursor(t)}, before the game {cursor_before}")

        # The next key goes to OLBRIX: Alt+X asks, yes ends the program.
        code = quit_olbrix(t)
        check(code == 0, f"exit code after the game: {code}: " + t.capture())
    finally:
        t.kill()


def main():
    return run_tests("game", (test_game,))


if __name__ == "__main__":
    sys.exit(main())
