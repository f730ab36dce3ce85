"""Runs a scene file's tests, or one shard of them (--shard K/N: every Nth
test from the Kth), so that ctest can run a long file's scenes side by side;
-k WORD keeps only the tests whose names hold WORD."""
import sys
import unittest


def main(module):
    shard, count = 0, 1
    if len(sys.argv) > 1 and sys.argv[1].startswith("--shard="):
        shard, count = (int(n) for n in sys.argv.pop(1)[len("--shard="):].split("/"))
    words = []
    while len(sys.argv) > 2 and sys.argv[1] == "-k":
        words.append(sys.argv[2])
        del sys.argv[1:3]
    tests = [test for group in unittest.defaultTestLoader.loadTestsFromModule(module) for test in group
             if not words or any(word in test.id() for word in words)]
    mine = unittest.TestSuite(tests[shard::count])
    result = unittest.TextTestRunner(verbosity=2).run(mine)
    sys.exit(0 if result.wasSuccessful() and mine.countTestCases() else 1)
