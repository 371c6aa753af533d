#!/usr/bin/env python3
"""The layer checker (tools/layers_check.py) on small trees made here: it
passes includes that go the allowed way and lists every one that does not."""

import contextlib
import io
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tools"))
import layers_check  # noqa: E402

# low < mid, side (siblings) < top; pure is a file of low's folder that uses
# nothing; gen is a tool that may use pure only.
TABLE = """\
# name | paths | uses
pure   | src/low/pure.*  |
low    | src/low         | pure
mid    | src/mid         | low
side   | src/side        | low
top    | src/top         | mid side
gen    | tools/gen       | pure
"""

CLEAN = {
    "src/low/pure.h": "#pragma once\n#include <vector>\n",
    "src/low/base.h": '#pragma once\n#include "low/pure.h"\n',
    "src/low/base.cpp": '#include "low/base.h"\n#include "base.h"\n',
    "src/mid/mid.h": '#pragma once\n#include "low/base.h"\n',
    "src/side/side.h": '#pragma once\n#include "low/base.h"\n',
    "src/top/top.cpp": '#include "mid/mid.h"\n#include "side/side.h"\n#include "low/pure.h"\n#include "not/ours.h"\n',
    "tools/gen/local.h": "#pragma once\n",
    "tools/gen/gen.cpp": '#include "local.h"\n#include "low/pure.h"\n',
}


def run(files, table=TABLE):
    """(exit code, printed lines) of the checker over a tree of `files`."""
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        for rel, text in files.items():
            (root / rel).parent.mkdir(parents=True, exist_ok=True)
            (root / rel).write_text(text)
        (root / "layers.txt").write_text(table)
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            code = layers_check.main(["--root", str(root), "--table", str(root / "layers.txt")])
        return code, out.getvalue().splitlines() + err.getvalue().splitlines()


class LayersCheck(unittest.TestCase):
    def test_includes_going_down_pass(self):
        code, lines = run(CLEAN)
        self.assertEqual(code, 0, lines)

    def test_each_wrong_way_include_is_listed_with_its_line(self):
        cases = [
            ("a layer above", "src/low/base.cpp", '#include "low/base.h"\n#include "mid/mid.h"\n',
             "src/low/base.cpp:2: includes mid/mid.h of 'mid'"),
            ("a sibling it does not name", "src/mid/mid.cpp", '#include "side/side.h"\n',
             "src/mid/mid.cpp:1: includes side/side.h of 'side'"),
            ("its folder's row from a row of named files", "src/low/pure.h", '#include "low/base.h"\n',
             "src/low/pure.h:1: includes low/base.h of 'low'"),
            ("a tool reaching past what it uses", "tools/gen/gen.cpp", '#include "low/base.h"\n',
             "tools/gen/gen.cpp:1: includes low/base.h of 'low'"),
            ("with angle brackets", "src/side/side.cpp", "#include <top/top.cpp>\n",
             "src/side/side.cpp:1: includes top/top.cpp of 'top'"),
        ]
        for what, rel, text, expected in cases:
            with self.subTest(what):
                code, lines = run({**CLEAN, rel: text})
                self.assertEqual(code, 1, lines)
                self.assertTrue(any(line.startswith(expected) for line in lines), lines)
                self.assertEqual(sum(": includes " in line for line in lines), 1, lines)

    def test_a_source_file_in_no_row_is_listed(self):
        code, lines = run({**CLEAN, "src/stray/stray.cpp": "int x;\n"})
        self.assertEqual(code, 1, lines)
        self.assertIn("src/stray/stray.cpp: in no row of layers.txt, so in no library", lines)

    def test_a_table_that_cannot_be_built_is_refused(self):
        cases = [
            ("a circle", TABLE.replace("pure   | src/low/pure.*  |", "pure   | src/low/pure.*  | top"), "circle"),
            ("an unknown row", TABLE + "more | src/more | nowhere\n", "'nowhere', which has no row"),
            ("a row without uses", TABLE + "short | src/short\n", "name | paths | uses"),
        ]
        for what, table, expected in cases:
            with self.subTest(what):
                code, lines = run(CLEAN, table)
                self.assertEqual(code, 2, lines)
                self.assertTrue(any(expected in line for line in lines), lines)

    def test_the_game_table_catches_a_wrong_way_include_in_the_game(self):
        # The real tree and table, with one file at a time made to reach a row
        # it may not: in the game, and between rooms of the engine.
        cases = [
            ("the chart model reaching the stage", "src/core/chart.h", "stage/game_manager.h",
             "of 'stage', but 'core_model' may reach only nothing else"),
            ("the mixer reaching the scene graph", "src/platform/audio/mixer.cpp", "platform/core/scene.h",
             "of 'engine_core', but 'audio' may reach only files"),
            ("the object model reaching the engine", "src/platform/core/object.cpp", "platform/engine/engine.h",
             "of 'platform', but 'engine_core' may reach only files"),
            ("the render model reaching the UI", "src/platform/render/animator.cpp", "platform/ui/image.h",
             "of 'ui', but 'render' may reach only engine_core, files"),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)
            shutil.copytree(REPO / "src", root / "src")
            (root / "cmake").mkdir()
            shutil.copy(REPO / "cmake" / "layers.txt", root / "cmake" / "layers.txt")

            def check():
                out = io.StringIO()
                with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
                    code = layers_check.main(["--root", str(root)])
                return code, out.getvalue()

            code, out = check()
            self.assertEqual(code, 0, out)
            for what, rel, target, expected in cases:
                with self.subTest(what):
                    path = root / rel
                    kept = path.read_text()
                    path.write_text(kept + f'\n#include "{target}"\n')
                    code, out = check()
                    path.write_text(kept)
                    self.assertEqual(code, 1, out)
                    self.assertIn(f"{rel}:", out)
                    self.assertIn(f"includes {target} {expected}", out)


if __name__ == "__main__":
    unittest.main()
