#!/usr/bin/env python3
"""Printing from the form editor in a real terminal (tmux, 80 x 25) on a fresh
copy of the demo installation: installing another printer definition with
Ctrl+F9, and the test print of F9 printed to LPT1 (a file port, a PDF file).

Usage: printing_test.py OLBRIX DEMO_DIR
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from tmuxlib import (check, run_tests, Tmux, first_difference, leave_editor_and_quit, locale_settings,  # noqa: E402
                     parse_cells, quit_olbrix, screen_rows, wait_for)

OLBRIX, DEMO = (os.path.abspath(p) for p in sys.argv[1:3])


def installation(workdir):
    inst = os.path.join(workdir, "voq")
    shutil.copytree(DEMO, inst)
    return inst


def test_printer_install(workdir):
    inst = installation(workdir)
    treiber = os.path.join(inst, "TREIBER")
    # Two definition files of our own, 2 and 3 models.
    with open(os.path.join(inst, "TREIBER", "EPSON24.PRN"), "rb") as f:
        sample = f.read()
    for n in os.listdir(treiber):
        os.remove(os.path.join(treiber, n))
    first, second = split_models(sample)
    with open(os.path.join(treiber, "ERSTER.PRN"), "wb") as f:
        f.write(first)
    with open(os.path.join(treiber, "ZWEITER.PRN"), "wb") as f:
        f.write(second)
    dft = os.path.join(inst, "VOQ.DFT")
    with open(dft, "rb") as f:
        lines = f.read().split(b"\r\n")
    lines[19] = b"; eine Kommentarzeile"
    with open(dft, "wb") as f:
        f.write(b"\r\n".join(lines))
    t = Tmux(workdir, f"{OLBRIX} RECHNUNG.FGN", cwd=inst)
    try:
        check(t.wait_for_text("RECHNUNG.FGN"), "the editor did not open: " + t.capture())
        t.keys("C-F9")
        check(t.wait_for_text("Druckertest"), "Ctrl+F9 did not open the printer menu: " + t.capture())
        for k in ("Down", "Down", "Down", "Enter"):
            t.keys(k)
        check(t.wait_for_text("Beta 1"), "the driver list does not show both files: " + t.capture())
        for k in ("Down", "Down", "Down", "Enter"):
            t.keys(k)
        t.wait_for_text("Nein")
        t.keys("Enter")
        check(wait_for(lambda: open(dft, "rb").read() != b"\r\n".join(lines)), "VOQ.DFT was not rewritten")
        after = open(dft, "rb").read().split(b"\r\n")
        check(len(after) == len(lines), f"line count {len(lines)} -> {len(after)}")
        changed = [i for i, (a, b) in enumerate(zip(lines, after)) if a != b]
        check(changed == [47], f"changed lines of VOQ.DFT: {changed}")
        check(after[47].upper() == b"TREIBER\\ZWEITER.PRN", f"line 48: {after[47]!r}")
        # Option 1 shows the new printer at once.
        for k in ("Up", "Up", "Enter"):
            t.keys(k)
        check(t.wait_for_text("Zweiter"), "option 1 does not show the new printer: " + t.capture())
        t.keys("Enter")
        t.keys("Escape")
        check(leave_editor_and_quit(t) == 0, "exit code")
    finally:
        t.kill()


def split_models(sample):
    """Two definition files made from a demo one: "Erster" with two models,
    "Zweiter" with three."""
    def variant(name, models):
        out = []
        for line in sample.split(b"\r\n"):
            if line.startswith(b"Name:"):
                line = b"Name: " + name
            elif line.startswith(b"Druckermodelle:"):
                line = b"Druckermodelle:" + b",".join(models)
            out.append(line)
        return b"\r\n".join(out)
    return (variant(b"Erster", [b"Alpha 1", b"Alpha 2"]),
            variant(b"Zweiter", [b"Beta 1", b"Beta 2", b"Beta 3"]))


def print_on_lpt1(t):
    """F9's test print, "Drucken", on LPT1."""
    t.keys("F9")
    check(t.wait_for_text("Drucker"), "F9 did not offer printing: " + t.capture())
    t.keys("d")
    # The port: the menu lists the switched-off network printer first and
    # opens on LPT1, the first port that can be chosen.
    check(t.wait_for_text("Druckeranschluss"), "no port menu: " + t.capture())
    check(wait_for(lambda: highlighted_entry(t) == "Anschluss LPT1"),
          f"the port menu opens on {highlighted_entry(t)!r}: " + t.capture())
    t.keys("Enter")


def highlighted_entry(t):
    """The port pop-up's entry drawn on black (the highlight; the others are on red)."""
    for row in parse_cells(t.capture(escapes=True)):
        line = "".join(c.ch for c in row)
        for name in ("Netzwerkdrucker", "Anschluss LPT"):
            at = line.find(name)
            if at >= 0 and row[at].bg == 0:
                return line[at:].split("  ")[0]
    return None


def pdf_text(pdf):
    return subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout


def test_test_print_to_a_pdf_file(workdir):
    """A PDF file as the printer: the invoice as the installed 24-pin printer
    prints it, the same pages as olbrix FORM /PRINT:NAME.PDF writes."""
    inst = installation(workdir)
    pdf = os.path.join(workdir, "r.pdf")
    t = Tmux(workdir, f"env VOQ_LPT1=pdf:{pdf} {OLBRIX} RECHNUNG.FGN", cwd=inst)
    try:
        check(t.wait_for_text("RECHNUNG.FGN"), "the editor did not open: " + t.capture())
        print_on_lpt1(t)
        check(wait_for(lambda: os.path.exists(pdf), 10), "no PDF: " + t.capture())
        check(wait_for(lambda: "Druckeranschluss" not in t.capture() and "Zeigen" not in t.capture()),
              "the print did not end: " + t.capture())
        check(open(pdf, "rb").read(5) == b"%PDF-", "not a PDF")
        text = pdf_text(pdf)
        for line in ("Elektro Müller GmbH", "Rechnung Nr. R-2024-0815", "abzüglich Rabatt", "297,22", "───"):
            check(line in text, f"{line!r} is not on the page:\n{text}")
        fonts = subprocess.run(["pdffonts", pdf], capture_output=True, text=True).stdout
        check("DejaVuSansMono-Bold " in fonts, "no bold face:\n" + fonts)
        check(leave_editor_and_quit(t) == 0, "exit code")
    finally:
        t.kill()
    batch = subprocess.run([OLBRIX, "RECHNUNG.FGN", "/PRINT:R.PDF"], cwd=inst, capture_output=True, text=True)
    check(batch.returncode == 0, "/PRINT:R.PDF failed: " + batch.stderr)
    check(pdf_text(os.path.join(inst, "R.PDF")) == pdf_text(pdf), "/PRINT: gives other pages than LPT1")


def test_test_print_to_a_file_port(workdir):
    inst = installation(workdir)
    port = os.path.join(workdir, "lpt1.out")
    tmp = os.path.join(workdir, "tmp")
    os.mkdir(tmp)
    t = Tmux(workdir, f"env VOQ_LPT1={port} TMPDIR={tmp} {OLBRIX} RECHNUNG.FGN", cwd=inst)
    try:
        check(t.wait_for_text("RECHNUNG.FGN"), "the editor did not open: " + t.capture())
        print_on_lpt1(t)
        check(wait_for(lambda: os.path.exists(port) and os.path.getsize(port) > 0, 10), "nothing reached LPT1: " + t.capture())
        check(wait_for(lambda: "Druckeranschluss" not in t.capture() and "Zeigen" not in t.capture()),
              "the print did not end: " + t.capture())
        data = open(port, "rb").read() if os.path.exists(port) else b""
        check(b"Rechnung" in data, "the print file's text did not reach the port")
        check(b"Rechnung" in data and data.count(b"\n\r") >= 20, "line ends do not reach the printer as 10 13")
        check(wait_for(lambda: os.listdir(tmp) == []), f"the temporary print file was left: {os.listdir(tmp)}")
        check(leave_editor_and_quit(t) == 0, "exit code")
    finally:
        t.kill()


def test_test_print_shown_in_the_pager(workdir):
    # The copy comes in the terminal's codeset; the screen comes back cell for
    # cell, backgrounds included, after the pager had the terminal.
    for codeset, name in ((None, "M\u00fcller".encode()), ("ISO-8859-1", b"M\xfcller")):
        sub = os.path.join(workdir, codeset or "UTF-8")
        os.mkdir(sub)
        if codeset:
            env = locale_settings(sub, codeset)
            if env is None:
                check(False, f"localedef could not make de_DE.{codeset} (package locales missing?)")
                continue
            lang = f"LOCPATH={env['LOCPATH']} LANG={env['LANG']} LC_ALL={env['LANG']} "
        else:
            lang = ""
        inst = installation(sub)
        seen = os.path.join(sub, "gesehen.txt")
        pager = os.path.join(sub, "pager.sh")
        with open(pager, "w") as f:
            f.write(f'#!/bin/sh\ncat "$1" > {seen}\n')
        os.chmod(pager, 0o755)
        t = Tmux(sub, f"env {lang}PAGER={pager} {OLBRIX} RECHNUNG.FGN", cwd=inst)
        try:
            check(t.wait_for_text("RECHNUNG.FGN"), "the editor did not open: " + t.capture())
            before = screen_rows(t)
            t.keys("F9")
            check(t.wait_for_text("Zeigen"), "F9 did not offer showing: " + t.capture())
            t.keys("z")
            check(wait_for(lambda: os.path.exists(seen) and os.path.getsize(seen) > 0, 10), "the pager got nothing")
            check(t.wait_for_text("Zeigen"), "the offer did not come back after the pager: " + t.capture())
            t.keys("Escape")
            # (tmux reads a pane as UTF-8: its cells say nothing in a one-byte codeset.)
            check(codeset or wait_for(lambda: screen_rows(t) == before),
                  "the screen did not come back cell for cell: " + first_difference(t, before))
            text = open(seen, "rb").read()
            check(b"\x1b" not in text, "escape bytes in the readable copy")
            check(b"Musterfirma" in text, "the form's text is missing from the copy")
            check(name in text, f"the copy is not in the terminal's codeset ({codeset or 'UTF-8'})")
            check(b"\r" not in text, "the copy keeps CR line ends")
            check(leave_editor_and_quit(t) == 0, "exit code")
        finally:
            t.kill()


def main():
    sys.exit(run_tests("printing", (test_printer_install, test_test_print_to_a_file_port,
                                    test_test_print_to_a_pdf_file, test_test_print_shown_in_the_pager)))


if __name__ == "__main__":
    main()
