"""Every method of the table is called by at least one test of this folder: directly
(`_zx.name(`, also inside the code of a wrapper process) or by its quoted name where a test
calls methods by name. The argument-kind sweep and the table checks do not count."""

import os
import re

import _zx
from test_module import METHODS

HERE = os.path.dirname(os.path.abspath(__file__))
NOT_COUNTED = {"test_module.py", "test_bad_arguments.py", os.path.basename(__file__)}


def called_names():
    names = set()
    for file in os.listdir(HERE):
        if not (file.startswith("test_") and file.endswith(".py")) or file in NOT_COUNTED:
            continue
        with open(os.path.join(HERE, file)) as f:
            text = f.read()
        names |= set(re.findall(r"\b_zx\.(\w+)\(", text))
        names |= {n for n, _ in METHODS if re.search(r"[\"']%s[\"']" % re.escape(n), text)}
    return names


def test_every_built_method_has_a_call():
    built = {n for n, _ in METHODS if callable(getattr(_zx, n, None))}
    uncalled = sorted(built - called_names())
    assert uncalled == [], "methods without a call in the tests: %s" % ", ".join(uncalled)


def test_every_method_of_the_table_is_built_so_the_calls_cover_the_whole_surface():
    missing = [n for n, _ in METHODS if not callable(getattr(_zx, n, None))]
    assert missing == []
