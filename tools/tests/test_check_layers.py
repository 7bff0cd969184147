#!/usr/bin/env python3
"""The layering check on copies of the tree: clean as it stands, and refusing
an include planted up or sideways the layers, naming the file and line."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(TOP, "tools", "check_layers.py")


def copy_tree(target):
    def ignore(folder, names):
        rel = os.path.relpath(folder, TOP)
        return [n for n in names if n.startswith(".") or (rel == "." and n.startswith("build"))
                or (os.path.isfile(os.path.join(folder, n)) and not n.endswith((".h", ".cpp", ".txt", ".py")))]
    shutil.copytree(TOP, target, ignore=ignore, dirs_exist_ok=True)


def run_check(root):
    return subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)


def plant(root, path, include):
    """Adds the include after the file's first line; answers its line number."""
    full = os.path.join(root, path)
    with open(full, encoding="utf-8") as f:
        lines = f.readlines()
    lines.insert(1, f"#include <{include}>\n")
    with open(full, "w", encoding="utf-8") as f:
        f.writelines(lines)
    return 2


class CheckLayers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="layers-")
        cls.clean = os.path.join(cls.tmp, "clean")
        copy_tree(cls.clean)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def branch(self, name):
        root = os.path.join(self.tmp, name)
        shutil.copytree(self.clean, root)
        return root

    def test_the_tree_as_it_stands_keeps_to_its_layers(self):
        result = run_check(self.clean)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_planted_includes_fail_naming_file_and_line(self):
        cases = [
            # (branch, file, include, what the message says)
            ("timeline-up", "timeline/QVXDSTimeline.cpp", "media/QVXDShow.h", "up the layers"),
            ("controls-up", "controls/ModalDialogs.cpp", "shell/ManagerApp.h", "up the layers"),
            ("sibling", "timeline/QVXDSTimeline.cpp", "search/QueryArray.h", "sideways the layers"),
            ("interfaces-up", "interfaces/HostServices.h", "utility/PathUtils.h", "up the layers"),
        ]
        for name, path, include, how in cases:
            with self.subTest(name):
                root = self.branch(name)
                line = plant(root, path, include)
                result = run_check(root)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(f"{path}:{line}: ", result.stdout)
                self.assertIn(f"<{include}>", result.stdout)
                self.assertIn(how, result.stdout)

    def test_tests_and_benches_may_include_anything(self):
        root = self.branch("exempt")
        plant(root, "timeline/tests/test_timeline_media.cpp", "shell/ManagerApp.h")
        plant(root, "bench/qvxc_decode.cpp", "shell/ManagerApp.h")
        result = run_check(root)
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_an_interface_implemented_by_another_library_must_live_in_interfaces(self):
        root = self.branch("interface")
        with open(os.path.join(root, "utility", "Probe.h"), "w", encoding="utf-8") as f:
            f.write("#pragma once\nclass IProbe\n{\npublic:\n    virtual ~IProbe() = default;\n"
                    "    virtual int Poke(int x) = 0;\n};\n")
        with open(os.path.join(root, "controls", "ProbeUser.h"), "w", encoding="utf-8") as f:
            f.write("#pragma once\n#include <utility/Probe.h>\nclass CProbe : public IProbe\n{\n"
                    "public:\n    int Poke(int x) override { return x; }\n};\n")
        result = run_check(root)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("utility/Probe.h: declares the interface IProbe, which CProbe of controls implements",
                      result.stdout)


if __name__ == "__main__":
    unittest.main()
