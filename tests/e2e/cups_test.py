#!/usr/bin/env python3
"""Printing the demo invoice on a printer CUPS drives, as a user of today
does: a private print server (its own socket, spool and configuration in a
temporary directory) with a cups-pdf queue, OLBRIX in tmux with LPT1 set to
`pdf|lp -d QUEUE`, and the PDF that comes out of the queue read back. A
queue that does not exist is error 28 with lp's own words.

Usage: cups_test.py OLBRIX DEMO_DIR
Exit code 77 (skipped) where no such print server can run: cups-pdf's
backend runs only for a server started as root, and cupsd, cups-pdf and
ghostscript must be installed (scripts/setup-deps installs them).
"""
import glob
import os
import pwd
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from tmuxlib import check, run_tests, Tmux, leave_editor_and_quit, wait_for  # noqa: E402

OLBRIX, DEMO = (os.path.abspath(p) for p in sys.argv[1:3])
SKIPPED = 77
CUPSD = "/usr/sbin/cupsd"
BACKEND = "/usr/lib/cups/backend/cups-pdf"
PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"
QUEUE = "VOQPDF"


def skip_reason():
    if os.geteuid() != 0:
        return "the cups-pdf backend prints only for a print server started as root"
    for path in (CUPSD, BACKEND, PPD):
        if not os.path.exists(path):
            return f"{path} is not installed"
    for tool in ("lp", "lpadmin", "lpstat", "gs", "pdftoppm", "tmux"):
        if shutil.which(tool) is None:
            return f"{tool} is not installed"
    return None


class PrintServer:
    """cupsd on a socket of its own; nothing of the machine's CUPS is used."""

    def __init__(self, root):
        self.root = root
        self.socket = os.path.join(root, "cups.sock")
        # The filters run as the unprivileged lp user and must reach the spool.
        os.chmod(os.path.dirname(root), 0o755)
        os.mkdir(root, 0o755)
        for d in ("spool", "cache", "state", "log", "tmp"):
            os.mkdir(os.path.join(root, d))
        os.chmod(os.path.join(root, "tmp"), 0o1777)
        with open(os.path.join(root, "cupsd.conf"), "w") as f:
            f.write(f"Listen {self.socket}\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
        with open(os.path.join(root, "cups-files.conf"), "w") as f:
            f.write(f"ServerRoot {root}\nRequestRoot {root}/spool\nTempDir {root}/tmp\n"
                    f"CacheDir {root}/cache\nStateDir {root}/state\nAccessLog {root}/log/access_log\n"
                    f"ErrorLog {root}/log/error_log\nPageLog {root}/log/page_log\n")
        self.env = dict(os.environ, CUPS_SERVER=self.socket)
        self.process = subprocess.Popen(
            [CUPSD, "-f", "-c", os.path.join(root, "cupsd.conf"), "-s", os.path.join(root, "cups-files.conf")],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def running(self):
        r = subprocess.run(["lpstat", "-r"], env=self.env, capture_output=True, text=True)
        return "scheduler is running" in r.stdout

    def log(self):
        try:
            with open(os.path.join(self.root, "log", "error_log"), errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return ""

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def ink(pdf, workdir):
    """What the first page shows at 72 dpi: its dark pixels (an empty page
    has none) and the box around them (top, bottom, left, right)."""
    out = os.path.join(workdir, "ink")
    subprocess.run(["pdftoppm", "-gray", "-r", "72", "-f", "1", "-l", "1", pdf, out], check=True)
    name = glob.glob(out + "*.pgm")[0]
    with open(name, "rb") as f:
        # Binary PGM: "P5", width, height, maximum, then one byte a pixel.
        _, width, height, _, pixels = f.read().split(maxsplit=4)
    os.remove(name)
    width, height = int(width), int(height)
    dark = [i for i, p in enumerate(pixels[:width * height]) if p < 200]
    if not dark:
        return 0, None
    rows = [i // width for i in dark]
    columns = [i % width for i in dark]
    return len(dark), (min(rows), max(rows), min(columns), max(columns))


def pages(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    for line in info.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return 0


def olbrix_in_tmux(workdir, inst, server, port, run):
    """OLBRIX on the invoice with LPT1 set to `port` and the private server;
    each run has a tmux server of its own (a killed one may hold its socket
    for a moment)."""
    workdir = os.path.join(workdir, run)
    os.mkdir(workdir)
    script = os.path.join(workdir, "start.sh")
    with open(script, "w") as f:
        f.write(f"#!/bin/sh\nexport CUPS_SERVER='{server.socket}'\nexport VOQ_LPT1='{port}'\n"
                f"exec '{OLBRIX}' RECHNUNG.FGN\n")
    os.chmod(script, 0o755)
    t = Tmux(workdir, script, cwd=inst)
    check(t.wait_for_text("RECHNUNG.FGN"), "the editor did not open: " + t.capture())
    return t


def print_on_lpt1(t):
    t.keys("F9")
    check(t.wait_for_text("Drucker"), "F9 did not offer printing: " + t.capture())
    t.keys("d")
    check(t.wait_for_text("Druckeranschluss"), "no port menu: " + t.capture())
    t.keys("Enter")  # the menu opens on LPT1


def test_the_invoice_through_cups(workdir):
    inst = os.path.join(workdir, "voq")
    shutil.copytree(DEMO, inst)
    server = PrintServer(os.path.join(workdir, "cups"))
    title = f"voq-rechnung-{os.getpid()}"
    out_dir = os.path.join(pwd.getpwuid(os.geteuid()).pw_dir, "PDF")
    made_out_dir = not os.path.exists(out_dir)
    t = None
    try:
        if not wait_for(server.running, 15):
            print("SKIPPED: the private cupsd did not start:", server.log())
            sys.exit(SKIPPED)
        added = subprocess.run(["lpadmin", "-p", QUEUE, "-E", "-v", "cups-pdf:/", "-P", PPD],
                               env=server.env, capture_output=True, text=True)
        check(added.returncode == 0, "lpadmin: " + added.stderr)

        # The reference: the same invoice as /PRINT: writes it.
        batch = subprocess.run([OLBRIX, "RECHNUNG.FGN", "/PRINT:REFERENZ.PDF"], cwd=inst, capture_output=True,
                               text=True)
        check(batch.returncode == 0, "/PRINT: failed: " + batch.stderr)

        t = olbrix_in_tmux(workdir, inst, server, f"pdf|lp -d {QUEUE} -t {title}", "queue")
        print_on_lpt1(t)
        arrived = wait_for(lambda: glob.glob(os.path.join(out_dir, title + "*.pdf")), 60)
        check(arrived, "no PDF came out of the queue: " + server.log() + t.capture())
        check(wait_for(lambda: "Druckeranschluss" not in t.capture()), "the print did not end: " + t.capture())
        check("Fehler" not in t.capture(), "an error was shown: " + t.capture())
        if arrived:
            pdf = arrived[0]
            # cups-pdf may still be writing when the name appears.
            wait_for(lambda: pages(pdf) > 0, 10)
            check(pages(pdf) == 1, f"{pages(pdf)} pages arrived, not 1")
            # The queue's filters redraw the page (the text becomes shapes), so
            # the page is compared as it looks: as much ink, in the same place.
            (sent, sent_box), (came, came_box) = ink(os.path.join(inst, "REFERENZ.PDF"), workdir), ink(pdf, workdir)
            check(sent > 5000, f"the reference page is almost empty ({sent} dark pixels)")
            check(0.8 * sent <= came <= 1.25 * sent,
                  f"the page that arrived has {came} dark pixels, the one sent {sent}")
            check(came_box is not None and all(abs(a - b) <= 3 for a, b in zip(sent_box, came_box)),
                  f"the page that arrived is inked in {came_box}, the one sent in {sent_box}")
            for name in arrived:
                os.remove(name)
        check(leave_editor_and_quit(t) == 0, "exit code")
        t.kill()

        # A queue that does not exist: error 28 with lp's words, in DEBUG.TXT as well.
        t = olbrix_in_tmux(workdir, inst, server, "pdf|lp -d GIBTESNICHT", "no-queue")
        print_on_lpt1(t)
        check(t.wait_for_text("does not exist", 15), "lp's message is not shown: " + t.capture())
        check("28" in t.capture(), "not error 28: " + t.capture())
        debug = os.path.join(inst, "DEBUG.TXT")
        check(wait_for(lambda: os.path.exists(debug)), "nothing in DEBUG.TXT")
        if os.path.exists(debug):
            check(b"does not exist" in open(debug, "rb").read(), "lp's message is not in DEBUG.TXT")
        t.keys("Enter")
        time.sleep(0.3)
        t.keys("Escape")
        check(leave_editor_and_quit(t) == 0, "exit code")
    finally:
        if t:
            t.kill()
        server.stop()
        if made_out_dir and os.path.isdir(out_dir) and not os.listdir(out_dir):
            os.rmdir(out_dir)


def main():
    reason = skip_reason()
    if reason:
        print("SKIPPED:", reason)
        sys.exit(SKIPPED)
    sys.exit(run_tests("CUPS", (test_the_invoice_through_cups,)))


if __name__ == "__main__":
    main()
