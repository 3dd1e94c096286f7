"""The module against the simulated farm: jobs run to completion, kills, locks, a large
jobinfo, and the farm tour that `./kiln run` shows."""

import os
import re
import socket
import subprocess
import sys
import time

import _zx
from conftest import write_config

TOUR = os.environ["ZXPY_TOUR"]


# Farm time runs fast; frames take a few simulated seconds.
FAST = ("--speed", "400", "--frame-seconds", "1-3")


def until(what, test, timeout=60):
    """Polls test() until it gives something true; that value."""
    end = time.monotonic() + timeout
    while True:
        got = test()
        if got:
            return got
        assert time.monotonic() < end, "gave up waiting for " + what
        time.sleep(0.005)


def job_of(jobid):
    jobs = _zx.jobinfo({"id": jobid})
    assert [j["id"] for j in jobs] == [jobid]
    return jobs[0]


def submit(name, frames, cpus=1):
    got = _zx.submit([{"name": name, "cpus": cpus,
                       "agenda": [{"name": str(f)} for f in range(1, frames + 1)]}], False)
    assert got and got[0]["name"] == name
    return got[0]["id"]


def test_a_submitted_job_completes_with_every_agenda_item_complete(farmsim):
    farmsim("--workers", "4", "--fail-rate", "0", *FAST)
    jobid = submit("ten frames", 10, cpus=3)
    job = until("the job to complete", lambda: (lambda j: j["status"] == "complete" and j)(
        job_of(jobid)))
    assert [w["name"] for w in job["agenda"]] == [str(f) for f in range(1, 11)]
    assert [w["status"] for w in job["agenda"]] == ["complete"] * 10
    assert all(w["host"].startswith("sim-w") and w["count"] == 1 for w in job["agenda"])
    assert job["todotally"]["complete"] == 10
    assert sum(job["todotally"].values()) == 10
    comments = [h["comment"] for h in _zx.hist(str(jobid))]
    assert comments[0] == "job submitted (%s)" % job["user"]
    assert comments[-1] == "job complete"
    assert comments.count("work complete") == 10


def test_a_retried_failed_frame_runs_again(farmsim):
    farmsim("--workers", "2", "--fail-rate", "1", *FAST)
    jobid = submit("doomed frames", 2, cpus=2)
    until("the job to fail", lambda: job_of(jobid)["status"] == "failed")
    assert _zx.retrywork("%d:1" % jobid) == ["%d:1" % jobid]
    job = until("frame 1 to fail again", lambda: (lambda j: j["status"] == "failed" and j)(
        job_of(jobid)))
    assert [(w["name"], w["status"], w["count"]) for w in job["agenda"]] == [
        ("1", "failed", 2), ("2", "failed", 1)]
    assert [h["comment"] for h in _zx.hist(str(jobid)) if h["workid"] == "1"].count(
        "work failed (exit code 1)") == 2


def test_a_killed_job_reads_killed_and_frees_its_workers(farmsim):
    farmsim("--workers", "4", "--speed", "50", "--frame-seconds", "1000-1000")
    jobid = submit("long frames", 6, cpus=2)
    until("two frames to run", lambda: job_of(jobid)["todotally"]["running"] == 2)
    assert _zx.kill(jobid) == [str(jobid)]
    job = job_of(jobid)
    assert job["status"] == "killed"
    assert not [w for w in job["agenda"] if w["status"] in ("pending", "running")]
    assert job["todotally"]["killed"] == 6
    assert not [h["name"] for h in _zx.hostinfo() if h.get("subjobs")]
    assert [h["comment"] for h in _zx.hist(str(jobid))].count("job killed") == 1


def test_a_locked_worker_receives_no_new_work(farmsim):
    farmsim("--workers", "2", "--slots", "1", "--fail-rate", "0", *FAST)
    _zx.workerlock({"name": "sim-w01"}, "host.processor_all=1")
    assert _zx.hostinfo({"name": "sim-w01"})[0]["locks"] == "host.processor_all=1"
    jobid = submit("on the free worker", 6, cpus=2)
    job = until("the job to complete", lambda: (lambda j: j["status"] == "complete" and j)(
        job_of(jobid)))
    assert {w["host"] for w in job["agenda"]} == {"sim-w02"}


def test_jobinfo_of_5000_submitted_jobs_answers(farmsim):
    farmsim("--workers", "2")
    jobs = [{"name": "bulk %d" % i, "agenda": [{"name": "1"}]} for i in range(5000)]
    submitted = _zx.submit(jobs, False)
    assert len(submitted) == 5000
    got = _zx.jobinfo()
    assert [j["id"] for j in got] == [j["id"] for j in submitted]
    assert [j["name"] for j in got] == ["bulk %d" % i for i in range(5000)]
    assert all(len(j["agenda"]) == 1 for j in got)
    assert len(_zx.jobinfo(["id", "status"], {}, {"limit": 10})) == 10


# Runs the tour in a process of its own with the module's paths and ports pointed at the
# test's farm, as ./kiln run does with the built-in ones.
TOUR_RUNNER = """
import ctypes, os, runpy, sys
root, ports, tour = sys.argv[1], [int(p) for p in sys.argv[2:5]], sys.argv[5]
sys.setdlopenflags(sys.getdlopenflags() | os.RTLD_GLOBAL)
sys.path.insert(0, os.environ["ZXPY_DIR"])
import _zx
seams = ctypes.CDLL(os.environ["ZXPY_SEAMS"])
seams.zxpy_seam_defaults_root(root.encode())
seams.zxpy_seam_ports(*ports)
sys.argv = [tour] + sys.argv[6:]
runpy.run_path(tour, run_name="__main__")
"""


def run_tour(tmp_path, ports, *options):
    root = str(tmp_path / "tour")
    os.makedirs(os.path.join(root, "tmp"))
    write_config(root)
    return subprocess.run([sys.executable, "-c", TOUR_RUNNER, root, *map(str, ports), TOUR,
                           "--poll", "0.005", "--timeout", "60", *options],
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=100)


def test_the_farm_tour_runs_to_its_end(farmsim, tmp_path):
    farm = farmsim("--workers", "20", "--sample", "5", "--speed", "200", "--fail-rate", "0.3")
    tour = run_tour(tmp_path, (farm.port, farm.sub_port, farm.worker_port))
    assert tour.returncode == 0, tour.stdout + tour.stderr
    out = tour.stdout
    for line in ["   20 workers, ", '   submitted job 6 "tour render"',
                 "   job 6 ran every frame: ", 'reads "killed"', "7. History of job 6",
                 "  job submitted (", "Tour complete."]:
        assert line in out
    assert re.search(r"^   retrying frames? [\d, ]+ of job \d+$", out, re.M)
    assert re.search(r"^   \[#+\]  12/12 complete", out, re.M)
    assert out.index("1. Workers") < out.index("4. Following") < out.index("5. Retrying") < \
        out.index("6. Killing") < out.index("7. History")
    assert tour.stderr == ""


def test_the_farm_tour_without_a_farm_says_so_and_fails(tmp_path):
    # Held bound, not listening, while the tour runs: a port given back could be taken by a
    # parallel test's listener, or become the tour's own source port and connect to itself.
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
        tour = run_tour(tmp_path, (port, port, port), "--timeout", "5")
    assert tour.returncode == 1
    assert "farm_tour: no supervisor answered at 127.0.0.1" in tour.stderr
