#!/usr/bin/env python3
"""The dependency check on small trees of its own: what it must let through and what it must refuse."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

# Imported from the source tree, which must stay as it is: no byte-code beside it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_dependencies  # noqa: E402

# A tree of three product libraries on the check's layers, a program and a test:
#   keymap (layer 1) <- platform (layer 2) <- keyboard (layer 5) <- vexpad, TestKeyboard
FILES = {
    "platform/KeyMap.h": "",
    "platform/KeyMap.cpp": '#include "platform/KeyMap.h"\n',
    "platform/Platform.h": '#include "platform/KeyMap.h"\n',
    "platform/Platform.cpp": '#include "platform/Platform.h"\n',
    "keyboard/Keyboard.h": '#include "platform/Platform.h"\n',
    "keyboard/Keyboard.cpp": '#include "keyboard/Keyboard.h"\n#include "ui_Keyboard.h"\n',
    "vexpad/main.cpp": '#include "keyboard/Keyboard.h"\n',
    "tests/TestKeyboard.cpp": '#include "keyboard/Keyboard.h"\n#include "Helper.h"\n',
    "tests/Compiled.cpp": '#include "platform/KeyMap.h"\n',
}
TARGETS = [
    ("orvex_keymap", "STATIC_LIBRARY", "platform", ["platform/KeyMap.h", "platform/KeyMap.cpp"], []),
    ("orvex_platform", "STATIC_LIBRARY", "platform", ["platform/Platform.h", "platform/Platform.cpp"], ["orvex_keymap"]),
    ("orvex_keyboard", "STATIC_LIBRARY", "keyboard", ["keyboard/Keyboard.h", "keyboard/Keyboard.cpp"],
     ["orvex_platform", "Qt6::Widgets"]),
    ("vexpad", "EXECUTABLE", "vexpad", ["vexpad/main.cpp"], ["orvex_keyboard"]),
    ("TestKeyboard", "EXECUTABLE", "tests", ["tests/TestKeyboard.cpp"], ["orvex_keyboard", "Qt6::Test"]),
    # A test that builds a library's unit itself may include that unit's header without linking it.
    ("TestKeyMap", "EXECUTABLE", "tests", ["tests/Compiled.cpp", "platform/KeyMap.cpp"], []),
]


def changed(targets, name, **change):
    """The targets with one of them changed: sources (replaced), links (replaced) or added_links."""
    result = []
    for target, kind, folder, sources, links in targets:
        if target == name:
            sources = change.get("sources", sources)
            links = change.get("links", links) + change.get("added_links", [])
        result.append((target, kind, folder, sources, links))
    return result


class CheckDependencies(unittest.TestCase):
    def run_check(self, targets, files):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            build = os.path.join(root, "build")
            os.makedirs(build)
            open(os.path.join(build, "CMakeCache.txt"), "w").close()
            graph = os.path.join(build, "orvex-dependencies.txt")
            with open(graph, "w", encoding="utf-8") as f:
                for name, kind, folder, sources, links in targets:
                    f.write(f"target\t{name}\t{kind}\t{os.path.join(root, folder)}\n")
                    for source in sources:
                        f.write(f"source\t{name}\t{os.path.join(root, source)}\n")
                    for link in links:
                        f.write(f"link\t{name}\t{link}\n")
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                result = check_dependencies.main(graph, root)
            return result, out.getvalue()

    def test_cases(self):
        # (case, targets, files, problem the check must name; None: the tree keeps the rule)
        # fmt: off
        cases = [
            ("one-way tree", TARGETS, FILES, None),
            ("library links a higher layer",
             changed(TARGETS, "orvex_platform", added_links=["orvex_keyboard"]), FILES,
             "orvex_platform (layer 2) links orvex_keyboard (layer 5)"),
            ("library links one of its own layer",
             changed(TARGETS, "orvex_keymap", added_links=["orvex_keymap"]), FILES,
             "orvex_keymap (layer 1) links orvex_keymap (layer 1)"),
            ("library links the program",
             changed(TARGETS, "orvex_keyboard", added_links=["vexpad"]), FILES,
             "orvex_keyboard links the program vexpad"),
            ("library links a test's library",
             changed(TARGETS + [("helper", "STATIC_LIBRARY", "tests", ["tests/Compiled.cpp"], [])],
                     "orvex_platform", added_links=["helper"]), FILES,
             "orvex_platform links helper, which is not part of the product"),
            ("header included against the links",
             TARGETS, dict(FILES, **{"platform/Platform.cpp": '#include "keyboard/Keyboard.h"\n'}),
             "platform/Platform.cpp (orvex_platform) includes keyboard/Keyboard.h"),
            ("program includes what it does not link",
             changed(TARGETS, "vexpad", links=[]), FILES,
             "vexpad/main.cpp (vexpad) includes keyboard/Keyboard.h"),
            ("product code no target lists",
             TARGETS, dict(FILES, **{"keyboard/Stray.h": ""}),
             "keyboard/Stray.h: code of the product that no target lists"),
            ("library on no layer",
             TARGETS + [("orvex_new", "STATIC_LIBRARY", "keyboard", ["keyboard/New.cpp"], [])],
             dict(FILES, **{"keyboard/New.cpp": ""}),
             "orvex_new: a library of the product on no layer"),
        ]
        # fmt: on
        for case, targets, files, problem in cases:
            with self.subTest(case):
                result, out = self.run_check(targets, files)
                if problem is None:
                    self.assertEqual(result, 0, out)
                else:
                    self.assertEqual(result, 1, out)
                    self.assertIn(problem, out)


if __name__ == "__main__":
    unittest.main()
