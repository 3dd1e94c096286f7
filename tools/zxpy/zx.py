"""Stand-in of the farm's Python package zx for tests and the demonstration farm: every name is
the built module _zx's, so what the application asks of zx reaches the simulated farm."""

import _zx
from _zx import *  # noqa: F401,F403


def __getattr__(name):
    return getattr(_zx, name)
