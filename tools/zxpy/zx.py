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


def _jobinfo_agenda(args, filters):
    """jobinfo with the keyword agenda, which is no filter: False leaves the agenda items out."""
    agenda = filters.pop("agenda")
    jobs = jobinfo(*args, **filters)
    if not agenda:
        for job in jobs:
            job.pop("agenda", None)
    return jobs


def __getattr__(name):
    return getattr(_zx, name)


def jobinfo(*args, **filters):
    """The farm's package also takes the filters as keywords, as in jobinfo(id=5)."""
    if "agenda" in filters:
        return _jobinfo_agenda(args, filters)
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
