# SPDX-License-Identifier: MIT
"""scripts/check-tools on small trees in tests/fixtures/check-tools/: one whose every program is
accounted for (listed, on every system, behind wrappers, its own, and words that only look like
commands), one that starts an unknown program from each kind of file, one that starts a program
of a package its install-deps leaves out.

    check-tools-test.py SOURCE_DIR
"""

import os
import re
import subprocess
import sys

# (fixture, exit status, the programs listed as found, the FAIL lines)
CASES = [
    ("listed", 0, ["cat", "cmake", "cpack", "ctest", "env", "find", "sed", "timeout"], []),
    ("unknown", 1, ["cat", "cmake", "timeout"], [
        "zv-missing-from-cmake (tests/CMakeLists.txt:1) is not installed and no package in scripts/install-deps "
        "provides it",
        "zv-missing-from-cpp (tests/engine/RunTest.cpp:3) is not installed and no package in scripts/install-deps "
        "provides it",
        "zv-missing-from-python (tests/e2e/scenario.py:2) is not installed and no package in scripts/install-deps "
        "provides it",
        "zv-missing-from-shell (scripts/run:2) is not installed and no package in scripts/install-deps provides it",
    ]),
    ("unlisted", 1, [], ["cmake (scripts/build:2) comes from the package cmake, which scripts/install-deps does not "
                         "install"]),
]


def main():
    source = sys.argv[1]
    failed = 0
    for fixture, status, programs, failures in CASES:
        done = subprocess.run([sys.executable, os.path.join(source, "scripts", "check-tools"),
                               os.path.join(source, "tests", "fixtures", "check-tools", fixture)],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        out, err = done.stdout.decode(), done.stderr.decode()
        found = [line.split()[0] for line in out.splitlines() if not line.startswith("check-tools:")]
        fails = [line[len("FAIL: "):] for line in err.splitlines() if line.startswith("FAIL: ")]
        problems = []
        if done.returncode != status:
            problems.append("exit status %d, not %d" % (done.returncode, status))
        if found != programs:
            problems.append("listed %s, not %s" % (found, programs))
        if fails != failures:
            problems.append("FAIL lines %s, not %s" % (fails, failures))
        if re.search(r"Traceback", err):
            problems.append("a traceback")
        for problem in problems:
            print("FAIL: %s: %s\n%s%s" % (fixture, problem, out, err), file=sys.stderr)
        failed += bool(problems)
        if not problems:
            print("ok: " + fixture)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
