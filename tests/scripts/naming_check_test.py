#!/usr/bin/env python3
"""The naming check's case-slip pass, on small trees made for each case."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "naming_check.py")


def run_on(files):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, "--slips-only", "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CaseSlips(unittest.TestCase):
    def test_a_field_spelled_in_other_case_than_its_content_key_is_named(self):
        code, out = run_on({
            "game/dungeon/RestEvent.h": "struct RestEvent {\n    float m_WaitbeforeAd = 2;\n};\n",
            "game/scenes/RunBuilder.cpp": 'void F(R& r) { r.m_WaitbeforeAd = Number("WaitBeforeAd"); }\n',
        })
        self.assertEqual(code, 1, out)
        self.assertIn("game/dungeon/RestEvent.h:2: m_WaitbeforeAd is spelled WaitBeforeAd", out)

    def test_names_that_only_look_alike_pass(self):
        cases = {
            "same spelling everywhere": ('float m_WaitBeforeAd;', 'Number("WaitBeforeAd");'),
            "first letter only (a design field and its local)": ('Canvas* m_canvas;', 'Canvas canvas;'),
            "a shouted constant": ('int m_Dialogue;', 'const char* DIALOGUE = "";'),
            "words only in a comment": ('float m_WaitbeforeAd;', '// WaitBeforeAd'),
        }
        for name, (field, elsewhere) in cases.items():
            with self.subTest(name):
                code, out = run_on({"game/a.h": field + "\n", "app/b.cpp": elsewhere + "\n"})
                self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
