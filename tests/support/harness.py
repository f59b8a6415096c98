"""The checks of the test scripts: one list of failed checks, each printed
when it fails, and at the end a summary with the script's exit code.

A script imports it by path:
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
"""
import tempfile

# The failed checks of the running script.
failures = []

# A broken reader can fail every field of every record; the first failures
# say enough.
PRINTED = 60


def check(condition, message):
    if not condition:
        failures.append(message)
        if len(failures) <= PRINTED:
            print("FAIL:", message)
        elif len(failures) == PRINTED + 1:
            print("FAIL: ... (the further failures are counted only)")
    return bool(condition)


def summary(what):
    """Says how the checks went; the exit code is 1 when one failed."""
    print(f"{len(failures)} checks failed" if failures else f"all {what} checks passed")
    return 1 if failures else 0


def run_tests(what, tests):
    """Runs each test in a fresh temporary directory, one after the other,
    and gives the summary's exit code."""
    for test in tests:
        with tempfile.TemporaryDirectory() as d:
            print("--", test.__name__)
            test(d)
    return summary(what)
