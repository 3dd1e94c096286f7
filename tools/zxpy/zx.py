"""Stand-in of the farm's Python package zx for tests and the demonstration farm: every name is
the built module _zx's, so what the application asks of zx reaches the simulated farm."""

import _zx
from _zx import *  # noqa: F401,F403


def __getattr__(name):
    return getattr(_zx, name)


def jobinfo(*args, **filters):
    """The farm's package also takes the filters as keywords, as in jobinfo(id=5)."""
    if not filters:
        return _zx.jobinfo(*args)
    args = list(args)
    if args and isinstance(args[-1], dict):
        merged = dict(args[-1])
        merged.update(filters)
        args[-1] = merged
    else:
        args.append(filters)
    return _zx.jobinfo(*args)
