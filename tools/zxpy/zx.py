"""Stand-in of the farm's Python package zx for tests and the demonstration farm: every name is
the built module _zx's, so what the application asks of zx reaches the simulated farm."""

import _zx
from _zx import *  # noqa: F401,F403

# Job generators, submission and archives

import builtins  # noqa: E402  (the generators' parameter "range" hides the built-in)

ZX_API_BINARY = _zx.ZX_API_BINARY
ZX_API_XML = _zx.ZX_API_XML
ZX_TIME_EPOCH_OFFSET = _zx.ZX_TIME_EPOCH_OFFSET


class Work(dict):
    """One agenda item of a job: a dictionary with "name" and, where it needs one, "package"."""


def _binary_order(items):
    """First, last, then the midpoints of the gaps between those taken, breadth first, so that
    an early look at a few results spans the whole range."""
    if len(items) < 3:
        return list(items)
    order = [0, len(items) - 1]
    gaps = [(0, len(items) - 1)]
    while gaps:
        low, high = gaps.pop(0)
        if high - low < 2:
            continue
        middle = (low + high) // 2
        order.append(middle)
        gaps += [(low, middle), (middle, high)]
    return [items[i] for i in order]


def _agenda(names, binarySort):
    return [Work(name=name) for name in (_binary_order(names) if binarySort else names)]


def genframes(range, binarySort=False):
    """One agenda item per frame of the range."""
    return _agenda(_zx.rangesplit(range), binarySort)


def genchunks(size, range, binarySort=False):
    """One agenda item per run of size frames, named by its range ("1-2", "3-4", "5")."""
    return _agenda(_zx.rangechunk(size, range), binarySort)


def _run_name(frames):
    """A run of frames as one range text: "4-6" for consecutive whole frames, else a list."""
    try:
        numbers = [int(frame) for frame in frames]
    except ValueError:
        numbers = None
    if len(frames) > 1 and numbers == list(builtins.range(numbers[0], numbers[0] + len(frames))):
        return "%s-%s" % (frames[0], frames[-1])
    return ",".join(frames)


def genpartitions(n, range, binarySort=False):
    """The frames in n runs of consecutive frames, the first ones one frame longer where they do
    not divide evenly; fewer runs when there are fewer frames."""
    frames = _zx.rangesplit(range)
    count = min(n, len(frames)) if n > 0 else 0
    names = []
    start = 0
    for run in builtins.range(count):
        length = len(frames) // count + (1 if run < len(frames) % count else 0)
        names.append(_run_name(frames[start:start + length]))
        start += length
    return _agenda(names, binarySort)


def submit(job):
    """Submits one job dictionary; the submitted jobs, or RuntimeError with the farm's reason."""
    submitted = _zx.submit([job], False)
    if submitted is False:
        raise RuntimeError(_zx.error())
    return submitted


def archivejob(filename, job, format):
    """Writes the job to a job archive file (format ZX_API_BINARY or ZX_API_XML)."""
    if not _zx.archivejob(filename, job, format):
        raise OSError("Could not write the job archive '%s'" % filename)


def recoverjob(filename):
    """The job dictionary of a job archive file, or OSError when it cannot be read."""
    job = _zx.recoverjob(filename)
    if not job:
        raise OSError("Could not read the job archive '%s'" % filename)
    return job


def __getattr__(name):
    return getattr(_zx, name)


def jobinfo(*args, **filters):
    """The farm's package also takes the filters as keywords, as in jobinfo(id=5). The keyword
    agenda is no filter: False leaves the agenda items out."""
    agenda = filters.pop("agenda", True)
    jobs = _filtered(_zx.jobinfo, args, filters)
    if not agenda:
        for job in jobs:
            job.pop("agenda", None)
    return jobs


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
    subjobs = bool(filters.pop("subjobs", False))
    wrapped = subjobs or bool(filters.get("agenda", False))
    jobs = _jobinfo_by_filters(*args, **filters)
    return [_JobRecord(job) for job in jobs] if wrapped else jobs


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
