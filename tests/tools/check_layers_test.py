#!/usr/bin/env python3
"""The layer check itself: each case is one product file with one include, in a tree of its own;
the check must report exactly the includes the layers forbid, naming the file and the line."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import check_layers  # noqa: E402

# (file, include line, forbidden?)
CASES = [
    ("console/screen.h", '#include "shell/run_state.h"', True),
    ("console/screen.cpp", '#include "console/cp437.h"', False),
    ("console/screen.cpp", "#include <vector>", False),
    ("console/text_file.cpp", "#include <unistd.h>", True),
    ("shell/shell.cpp", '#include "console/console.h"', False),
    ("shell/shell.cpp", '#include "charts/welcome.h"', True),
    ("charts/pie.cpp", '#include "shell/shell.h"', False),
    ("charts/pie.cpp", '#include "calculators/hotwater.h"', True),
    ("calculators/hotwater.cpp", '#include "charts/pie.h"', False),
    ("calculators/hotwater.cpp", '#include "building/load.h"', True),
    ("building/report.cpp", '#include "charts/barchart.h"', False),
    ("building/report.cpp", '#include "help/help.h"', True),
    ("elementfiles/files.cpp", '#include "shell/run_state.h"', False),
    ("elementfiles/files.cpp", '#include "building/load.h"', True),
    ("setup/setup.cpp", '#include "shell/initial_values.h"', False),
    ("setup/setup.cpp", '#include "calculators/hotwater.h"', True),
    ("help/help.cpp", '#include "building/picker.h"', False),
    ("help/help.cpp", '#include "programs/wiring/wiring.h"', True),
    ("hosts/terminal/host.cpp", '#include "console/host.h"', False),
    ("hosts/terminal/host.cpp", "#include <termios.h>", False),
    ("hosts/terminal/host.cpp", '#include "shell/shell.h"', True),
    ("hosts/window/host.cpp", '#include "hosts/pixels/picture.h"', False),
    ("hosts/window/host.cpp", '#include "hosts/terminal/cell_grid.h"', True),
    ("hosts/pixels/picture.cpp", '#include "hosts/window/scaling.h"', True),
    ("programs/wiring/wiring.cpp", '#include "help/help.h"', False),
    ("programs/main.cpp", '#  include "hosts/terminal/terminal_host.h"', False),
    ("shell/shell.cpp", '#include "tests/support/program.h"', True),
    ("shell/shell.cpp", "  #  include <shell/other.h>", False),
    ("charts/pie.cpp", "#include <building/load.h>", True),
]


class CheckLayersTest(unittest.TestCase):
    def run_case(self, path, line):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, os.path.dirname(path)))
            with open(os.path.join(root, path), "w") as f:
                f.write("// a file\n\n" + line + "\n")
            return check_layers.check(root)

    def test_cases(self):
        for path, line, forbidden in CASES:
            with self.subTest(file=path, include=line):
                faults = self.run_case(path, line)
                if forbidden:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertTrue(faults[0].startswith(path + ":3: "), faults[0])
                else:
                    self.assertEqual(faults, [])

    def test_a_folder_outside_the_table_is_reported(self):
        faults = self.run_case("gadgets/gadget.cpp", '#include "console/console.h"')
        self.assertEqual(len(faults), 1)
        self.assertIn("gadgets/", faults[0])

    def test_tests_and_tools_are_not_product_code(self):
        for path in ("tests/shell/shell_test.cpp", "tools/fuzz/program.cpp"):
            with self.subTest(file=path):
                self.assertEqual(self.run_case(path, '#include "programs/wiring/wiring.h"'), [])


if __name__ == "__main__":
    unittest.main()
