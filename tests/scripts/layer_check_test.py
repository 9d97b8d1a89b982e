#!/usr/bin/env python3
"""The layer check on small trees in a temporary folder, and on the project's own table with one include planted."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECKER = os.path.join(ROOT, "scripts", "layer_check.py")

TABLE = """# Conventions

```layers
engine                            # bottom
game/runtime
game/catalogue, game/fx           # peers
game/tower/brewing, game/tower/map
game/tower
app
```
"""


class Tree:
    def __init__(self, table=TABLE):
        self.root = tempfile.mkdtemp(prefix="layer_check_")
        if table is not None:
            self.write("CONVENTIONS.md", table)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def check(self):
        run = subprocess.run([sys.executable, CHECKER, self.root], capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr

    def remove(self):
        shutil.rmtree(self.root)


class LayerCheckTest(unittest.TestCase):
    def setUp(self):
        self.tree = Tree()
        t = self.tree
        t.write("engine/Math.h", "#pragma once\n")
        t.write("game/runtime/Singleton.h", '#include "engine/Math.h"\n')
        t.write("game/catalogue/Spell.h", '#include <vector>\n#include "nlohmann/json.hpp"\n#include "game/runtime/Singleton.h"\n')
        t.write("game/catalogue/Spell.cpp", '#include "game/catalogue/Spell.h"\n#include "Local.h"\n')
        t.write("game/catalogue/Local.h", "#pragma once\n")
        t.write("game/catalogue/content/Loader.cpp", '#include "game/catalogue/Spell.h"\n')
        t.write("game/fx/Sound.h", '#include "engine/Math.h"\n')
        t.write("game/tower/brewing/Brew.h", '#include "game/catalogue/Spell.h"\n#include "game/fx/Sound.h"\n')
        t.write("game/tower/map/Map.h", "#pragma once\n")
        t.write("game/tower/Table.cpp", '#include "game/tower/brewing/Brew.h"\n#include "game/tower/map/Map.h"\n')
        t.write("app/main.cpp", '#include "game/tower/Table.cpp"\n#include "engine/Math.h"\n')

    def tearDown(self):
        self.tree.remove()

    def test_a_tree_whose_includes_all_point_down_passes(self):
        # Library headers in quotes, same-folder includes and a room's own subfolders are all in order.
        code, out = self.tree.check()
        self.assertEqual(code, 0, out)
        self.assertIn("every include points down", out)

    def test_each_include_against_the_table_is_named_with_its_file_and_line(self):
        cases = [
            ("upward", "game/runtime/Pool.cpp", '#include "engine/Math.h"\n#include "game/catalogue/Spell.h"\n',
             'game/runtime/Pool.cpp:2: #include "game/catalogue/Spell.h": game/catalogue is above game/runtime'),
            ("between peers", "game/fx/Flare.cpp", '#include "game/catalogue/Spell.h"\n',
             'game/fx/Flare.cpp:1: #include "game/catalogue/Spell.h": game/catalogue and game/fx are peers'),
            ("between station peers", "game/tower/map/Map.cpp", '#include "game/tower/brewing/Brew.h"\n',
             "game/tower/brewing and game/tower/map are peers"),
            ("from a subfolder up", "game/tower/brewing/Screen.cpp", '#include "game/tower/Table.cpp"\n',
             "game/tower is above game/tower/brewing"),
            ("a relative path up", "engine/Camera.cpp", '#include "../game/runtime/Singleton.h"\n',
             "game/runtime is above engine"),
            ("a file in no room", "game/scenes/Tower.cpp", '#include "engine/Math.h"\n',
             "game/scenes/Tower.cpp: belongs to no room"),
            ("an include of a file in no room", "app/Shot.cpp", '#include "game/scenes/Tower.h"\n',
             "game/scenes/Tower.h belongs to no room"),
        ]
        for what, path, text, expected in cases:
            with self.subTest(what):
                self.tree.write(path, text)
                code, out = self.tree.check()
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
                os.remove(os.path.join(self.tree.root, path))
        code, out = self.tree.check()
        self.assertEqual(code, 0, out)

    def test_every_upward_include_is_named_not_only_the_first(self):
        self.tree.write("engine/World.cpp", '#include "game/runtime/Singleton.h"\n#include "app/main.cpp"\n')
        code, out = self.tree.check()
        self.assertEqual(code, 1, out)
        self.assertIn("engine/World.cpp:1:", out)
        self.assertIn("engine/World.cpp:2:", out)


class TableTest(unittest.TestCase):
    def test_a_table_that_cannot_be_read_is_an_error_of_its_own(self):
        cases = [
            ("no CONVENTIONS.md", None),
            ("no layers block", "# Conventions\n\n```\nengine\n```\n"),
            ("a block never closed", "```layers\nengine\ngame\n"),
            ("a room outside the five folders", "```layers\nengine\ntests/game\n```\n"),
            ("a room listed twice", "```layers\nengine\ngame/ui, engine\n```\n"),
            ("an empty block", "```layers\n# nothing\n```\n"),
        ]
        for what, table in cases:
            with self.subTest(what):
                tree = Tree(table)
                try:
                    tree.write("engine/Math.h", "#pragma once\n")
                    code, out = tree.check()
                    self.assertEqual(code, 2, out)
                    self.assertIn("layer check:", out)
                finally:
                    tree.remove()


class ProjectTableTest(unittest.TestCase):
    """The project's own table, read from its CONVENTIONS.md, on a copy of a few of its rooms."""

    def test_the_catalogue_including_a_scene_builder_fails_and_the_reverse_passes(self):
        tree = Tree(None)
        try:
            shutil.copy(os.path.join(ROOT, "CONVENTIONS.md"), os.path.join(tree.root, "CONVENTIONS.md"))
            tree.write("game/scenes/TowerScene.h", '#include "game/catalogue/Spell.h"\n')
            tree.write("game/catalogue/Spell.h", "#pragma once\n")
            tree.write("game/catalogue/Spell.cpp", '#include "game/catalogue/Spell.h"\n')
            code, out = tree.check()
            self.assertEqual(code, 0, out)
            tree.write("game/catalogue/Spell.cpp",
                       '#include "game/catalogue/Spell.h"\n#include "game/scenes/TowerScene.h"\n')
            code, out = tree.check()
            self.assertEqual(code, 1, out)
            self.assertIn('game/catalogue/Spell.cpp:2: #include "game/scenes/TowerScene.h"', out)
        finally:
            tree.remove()

    def test_the_platform_never_reaches_the_command(self):
        tree = Tree(None)
        try:
            shutil.copy(os.path.join(ROOT, "CONVENTIONS.md"), os.path.join(tree.root, "CONVENTIONS.md"))
            tree.write("app/Command.h", "#pragma once\n")
            tree.write("platform/web/main.cpp", '#include "app/Command.h"\n')
            code, out = tree.check()
            self.assertEqual(code, 1, out)
            self.assertIn("app is above platform/web", out)
        finally:
            tree.remove()


if __name__ == "__main__":
    unittest.main()
