"""The demonstration farm that `./kiln run` shows (tools/run/demonstration-farm), looked at
through the module: at work a minute after it opens, its records dated by the wall clock
whatever the farm's speed, new jobs arriving and failed frames retried as minutes pass.

The farm runs on its own clock: these tests start it with the run's options and a higher
speed, so its minutes pass in a fraction of a second."""

import os
import time

import _zx

OPTIONS_FILE = os.environ["ZXPY_DEMO_FARM"]
# The run's options name this speed; the tests replace it.
RUN_SPEED = "1"


def demonstration_options(speed):
    """The run's farmsim options, with the speed given in place of the run's."""
    options = []
    with open(OPTIONS_FILE) as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                options += line.split()
    at = options.index("--speed")
    assert options[at + 1] == RUN_SPEED, "the run's pace changed: look at these tests again"
    options[at + 1] = str(speed)
    return options


def warm_up():
    """The simulated seconds the run's farm has been at work when it opens."""
    options = demonstration_options(RUN_SPEED)
    return int(options[options.index("--warm-up") + 1])


def farm_at(farmsim, seconds, speed):
    """The demonstration farm's jobs `seconds` of farm time after it opened (or a little later
    on a busy machine), read through the module."""
    farmsim(*demonstration_options(speed))
    opened = time.monotonic()
    time.sleep(max(0.0, opened + seconds / speed - time.monotonic()))
    return _zx.jobinfo({})


def records(jobs):
    """(what, record) of every job, agenda item and instance."""
    for job in jobs:
        yield "job %d" % job["id"], job
        for work in job["agenda"]:
            yield "job %d frame %s" % (job["id"], work["name"]), work
        # A job that waits for others has no instances yet, and the module leaves the key out.
        for sub in job.get("subjobs", []):
            yield "job %d instance %d" % (job["id"], sub["id"]), sub


def test_a_minute_in_jobs_run_frames_wait_and_no_record_is_dated_ahead_of_the_clock(farmsim):
    speed = 60
    jobs = farm_at(farmsim, 60, speed)
    now = time.time()
    statuses = [j["status"] for j in jobs]
    assert "running" in statuses, statuses
    frames = [w["status"] for j in jobs for w in j["agenda"]]
    assert "pending" in frames and "running" in frames and "complete" in frames, frames
    ahead = ["%s %s %d" % (what, key, record[key]) for what, record in records(jobs)
             for key in ("timesubmit", "timestart", "timecomplete", "lastupdate")
             if key in record and record[key] > now]
    assert ahead == [], "dated after the machine's clock (%d): %s" % (now, ahead[:10])
    # The warm-up and the minute took a few seconds of the wall clock at this speed: the farm's
    # first records are about that old (a busy machine adds some), not the farm's minutes old.
    first = min(j["timesubmit"] for j in jobs)
    assert now - (warm_up() + 60) / speed - 30 <= first <= now


def test_minutes_in_new_jobs_have_arrived_and_failed_frames_were_retried(farmsim):
    speed = 600
    jobs = farm_at(farmsim, 5 * 60, speed)
    # Twelve sample jobs and the process group of twelve, then one a minute from the farm's
    # first: those of the warm-up and five since it opened.
    assert len(jobs) >= 24 + warm_up() // 60 + 5
    newest = max(jobs, key=lambda j: j["id"])
    assert newest["user"] == "farmsim" and newest["agenda"]
    frames = [w for j in jobs for w in j["agenda"]]
    assert any(w["status"] == "failed" for w in frames)
    retried = [j["id"] for j in jobs if any(w["count"] > 1 for w in j["agenda"])]
    assert retried
    assert all(j["retrywork"] > 0 for j in jobs if j["id"] in retried)
    comments = [h["comment"] for h in _zx.hist(str(retried[0]))]
    assert "work retried automatically" in comments
