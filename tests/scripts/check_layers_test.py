#!/usr/bin/env python3
"""Tests for scripts/check-layers on small trees built in temporary folders.

Usage: python3 tests/scripts/check_layers_test.py [path/to/check-layers]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-layers")

# name, files of the tree (path -> text), exit code, lines the output must hold
CASES = [
    ("downward include passes",
     {"src/common/a.h": "#pragma once\n",
      "src/screen/b.cpp": '#include "common/a.h"\n#include "screen/b.h"\n',
      "src/screen/b.h": "#pragma once\n"},
     0, ["layers: 3 files, all includes point down"]),

    ("upward include fails with file and line",
     {"src/screen/b.cpp": '#include <vector>\n\n#include "dialogs/c.h"\n',
      "src/dialogs/c.h": "#pragma once\n"},
     1, ['src/screen/b.cpp:3: includes "dialogs/c.h" (floor 7 dialogs) '
         'from floor 5 screen: an include must point down',
         "layers: 1 offence, 2 files checked"]),

    ("same-floor include fails",
     {"src/printing/p.cpp": '  #include "macros/m.h"\n',
      "src/macros/m.h": "#pragma once\n"},
     1, ['src/printing/p.cpp:1: includes "macros/m.h" (floor 9 macros) '
         'from floor 9 printing: folders on one floor do not include each other']),

    ("plain name next to the file counts as its own folder",
     {"src/screen/b.cpp": '#include "short_copy.h"\n#include "common/a.h"\n',
      "src/screen/short_copy.h": "#pragma once\n",
      "src/common/a.h": "#pragma once\n"},
     0, ["layers: 3 files, all includes point down"]),

    ("plain name found nowhere fails",
     {"src/screen/b.cpp": '#include "pulldown.h"\n',
      "src/dialogs/pulldown.h": "#pragma once\n"},
     1, ['src/screen/b.cpp:1: includes "pulldown.h"']),

    ("folder missing from the table fails",
     {"src/widgets/w.cpp": '#include "common/a.h"\n',
      "src/common/a.h": "#pragma once\n"},
     1, ["src/widgets: unknown folder"]),

    ("comments, system includes and other files are ignored",
     {"src/common/a.h": ('// #include "frame/startup.h"\n'
                         '   //#include "dialogs/c.h"\n'
                         'int x; // #include "dialogs/c.h"\n'
                         '#include <frame/startup.h>\n'),
      "src/common/notes.txt": '#include "frame/startup.h"\n',
      "src/common/CMakeLists.txt": '#include "frame/startup.h"\n'},
     0, ["layers: 1 files, all includes point down"]),
]


def run(root):
    result = subprocess.run([sys.executable, SCRIPT, "--root", root],
                            capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, files, code, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, files)
                got_code, output = run(root)
                self.assertEqual(got_code, code, output)
                lines = output.splitlines()
                for line in expected:
                    self.assertTrue(any(l.startswith(line) for l in lines),
                                    f"missing {line!r} in:\n{output}")

    def test_planted_include_in_real_tree(self):
        real_src = os.path.join(os.path.dirname(os.path.dirname(
            os.path.abspath(SCRIPT))), "src")
        with tempfile.TemporaryDirectory() as root:
            shutil.copytree(real_src, os.path.join(root, "src"))
            common = os.path.join(root, "src", "common")
            victim = sorted(n for n in os.listdir(common) if n.endswith(".h"))[0]
            path = os.path.join(common, victim)
            with open(path, encoding="utf-8", errors="surrogateescape") as f:
                text = f.read()
            if not text.endswith("\n"):
                text += "\n"
            line = text.count("\n") + 1
            with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
                f.write(text + '#include "frame/startup.h"\n')

            code, output = run(root)
            self.assertEqual(code, 1, output)
            self.assertIn(f'src/common/{victim}:{line}: includes "frame/startup.h" '
                          f'(floor 12 frame) from floor 1 common: '
                          f'an include must point down', output.splitlines())


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        SCRIPT = sys.argv.pop(1)
    SCRIPT = os.path.abspath(SCRIPT)
    unittest.main()
