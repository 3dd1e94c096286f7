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


# Menu plug-ins: the wrappers the list contexts hand them, queries by keyword, the users'
# permission names, and a record of those calls for tests.

calls = []
"""(function name, positional arguments, keyword arguments) of the latest jobinfo, hostinfo and
getusers calls made through this module, in order; the oldest go beyond 1000, as the
demonstration farm runs for hours."""


def _record(name, args, filters):
    calls.append((name, args, dict(filters)))
    del calls[:-1000]

_PERMISSIONS = (("submit_job", 0x1), ("submit_callback", 0x2), ("submit_global_callback", 0x4),
                ("bump", 0x8), ("kill", 0x10), ("remove", 0x20), ("modify", 0x40),
                ("preempt", 0x80), ("block", 0x100), ("interrupt", 0x200), ("complete", 0x400),
                ("unblock", 0x800), ("suspend", 0x1000), ("resume", 0x2000), ("retry", 0x4000),
                ("requeue", 0x8000), ("migrate", 0x10000), ("shove", 0x20000),
                ("fail", 0x40000), ("retire", 0x80000), ("reset", 0x100000),
                ("lock_host", 0x8000000), ("sudo_admin", 0x10000000),
                ("impersonate", 0x20000000), ("admin", 0x40000000))


def _filtered(query, args, filters):
    """Keyword filters merged into the filter dictionary, as jobinfo takes them."""
    if not filters:
        return query(*args)
    args = list(args)
    if args and isinstance(args[-1], dict):
        args[-1] = dict(args[-1], **filters)
    else:
        args.append(filters)
    return query(*args)


class _JobRecord(dict):
    """A job that offers its work items and instances by method. This farm sends both with every
    job, so asking for them costs no second query."""

    def agenda(self):
        return list(self.get("agenda") or [])

    def subjobs(self):
        return list(self.get("subjobs") or [])


_jobinfo_by_filters = jobinfo


def jobinfo(*args, **filters):  # noqa: F811
    _record("jobinfo", args, filters)
    agenda = bool(filters.pop("agenda", False))
    subjobs = bool(filters.pop("subjobs", False))
    jobs = _jobinfo_by_filters(*args, **filters)
    return [_JobRecord(job) for job in jobs] if agenda or subjobs else jobs


def hostinfo(*args, **filters):
    _record("hostinfo", args, filters)
    return _filtered(_zx.hostinfo, args, filters)


def permission_names(bits):
    return [name for name, bit in _PERMISSIONS if bits & bit]


def getusers():
    """{user: {"" or group: [permission names]}}; the farm's own answer holds the bits."""
    _record("getusers", (), {})
    return {user: {group: permission_names(bits) for group, bits in groups.items()}
            for user, groups in _zx.getusers().items()}


class _ZxUIRecord:
    """A farm record as a menu plug-in sees it: its fields as attributes and as items."""

    def __init__(self, record):
        self.record = record

    def __getattr__(self, name):
        try:
            return self.__dict__["record"][name]
        except (KeyError, TypeError):
            raise AttributeError(name) from None

    def __getitem__(self, key):
        return self.record[key]

    def __repr__(self):
        return "%s(%r)" % (type(self).__name__, self.record)


class ZxUIJob(_ZxUIRecord):
    def __init__(self, job):
        super().__init__(job)


class ZxUIHost(_ZxUIRecord):
    def __init__(self, host):
        super().__init__(host)


class ZxUIFrame(_ZxUIRecord):
    def __init__(self, frame):
        super().__init__(frame)


class ZxUISubjob(_ZxUIRecord):
    def __init__(self, subjob):
        super().__init__(subjob)
