#!/usr/bin/env python3
"""The chart window under a virtual X display: it shows the same picture as
the PNG of the same chart (enlarged by a whole factor), draws it again after
being covered, and a key ends the program with exit code 0.

Run inside xvfb-run: window_test.py <kavro> <window_check> <chart data file>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time


def xdotool(*args, check=True):
    r = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=20)
    if check and r.returncode != 0:
        raise RuntimeError(f"xdotool {' '.join(args)}: {r.stderr.strip()}")
    return r.stdout.strip()


def wait_for_window(pid, deadline):
    while time.time() < deadline:
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True, timeout=20)
        ids = r.stdout.split()
        if ids:
            return ids[0]
        time.sleep(0.1)
    raise RuntimeError("no window appeared")


def wait_for_picture(check, pid, expected, shot, deadline):
    """The window may not be drawn at once; looks until it matches or time is up."""
    last = ""
    while time.time() < deadline:
        window = wait_for_window(pid, deadline)
        r = subprocess.run([check, window, expected, shot], capture_output=True, text=True, timeout=20)
        last = r.stdout + r.stderr
        if r.returncode == 0:
            return last, window
        time.sleep(0.2)
    raise RuntimeError("window does not show the chart: " + last)


def main():
    kavro, check, data = sys.argv[1:4]
    work = tempfile.mkdtemp(prefix="kavro_window_")
    try:
        shutil.copy(data, os.path.join(work, "GRAFIK.DAT"))
        r = subprocess.run([kavro, "GRAFIK.DAT", "1", "/PNG:erwartet.png"], cwd=work,
                           capture_output=True, timeout=30)
        assert r.returncode == 0, r
        expected = os.path.join(work, "erwartet.png")
        shot = os.path.join(work, "fenster.png")

        env = dict(os.environ)
        env.pop("SDL_VIDEODRIVER", None)
        proc = subprocess.Popen([kavro, "GRAFIK.DAT", "1"], cwd=work, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            deadline = time.time() + 20
            window = wait_for_window(proc.pid, deadline)
            report, shown = wait_for_picture(check, proc.pid, expected, shot, deadline)
            assert shown == window, "the window was replaced by another one"
            # 1280 x 1024 fits the chart twice enlarged, not three times.
            assert "factor 2" in report, report

            # Hidden and shown again, the window must draw itself anew.
            xdotool("windowunmap", "--sync", window)
            xdotool("windowmap", "--sync", window)
            wait_for_picture(check, proc.pid, expected, shot, time.time() + 10)

            assert proc.poll() is None, "the program ended before a key"
            xdotool("windowfocus", "--sync", window)
            xdotool("key", "space")
            code = proc.wait(timeout=15)
            out = proc.stdout.read().decode("utf-8", "replace")
            assert code == 0, f"exit code {code}: {out}"
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        print("window shows the chart; key ends with exit code 0")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
