"""Job dictionaries of a jobinfo reply against json.loads of the same jobs, in one run.

A supervisor stand-in keeps 50k jobs submitted in batches and answers every jobinfo with all of
them. The conversion is timed on the records of one reply held in the module (a test seam),
converted exactly as jobinfo converts them, in rounds that alternate with json.loads of the JSON
text of those very dictionaries, so the ratio holds on a busy machine. So is the client's side
of a reply: the compressed frame body of a reply carrying those jobs, held too, inflated,
decoded, taken over and converted as jobinfo does (the peer's packing and the socket left out).
The end-to-end time of _zx.jobinfo() (the stand-in packing and compressing the reply, the
client inflating and decoding it, then the conversion) is shown beside them.

With --benchmark_out=PATH the figures are also written there, in the JSON shape of the C++
benchmarks, for ./kiln bench's summary; --benchmark_list_tests prints its name, as theirs do;
other arguments are ignored. With KILN_BENCH_SMOKE=1 (./kiln test) it runs once on a few jobs.
"""

import ctypes
import json
import os
import subprocess
import sys
import tempfile
import time

SMOKE = os.environ.get("KILN_BENCH_SMOKE", "") not in ("", "0")
JOBS = 500 if SMOKE else 50000
ROUNDS = 1 if SMOKE else 5
BATCH = 2500

sys.path.insert(0, os.environ["ZXPY_DIR"])
sys.setdlopenflags(sys.getdlopenflags() | os.RTLD_GLOBAL)
import _zx  # noqa: E402

seams = ctypes.CDLL(os.environ["ZXPY_SEAMS"])
seams.zxpy_seam_defaults_root.argtypes = [ctypes.c_char_p]
seams.zxpy_seam_ports.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_int]
# Python objects are made there: the interpreter lock stays held.
held = ctypes.PyDLL(os.environ["ZXPY_SEAMS"])
held.zxpy_seam_held_job_dicts.restype = ctypes.py_object
held.zxpy_seam_held_reply_dicts.restype = ctypes.py_object


def rounds(*fs, clock=time.perf_counter):
    """The times of each function over ROUNDS rounds that run them in turn, by the clock."""
    times = [[] for _ in fs]
    for _ in range(ROUNDS):
        for i, f in enumerate(fs):
            start = clock()
            f()
            times[i].append(clock() - start)
    return times


def spread(num, den):
    """The per-round ratios' lowest and highest."""
    ratios = [a / b for a, b in zip(num, den)]
    return min(ratios), max(ratios)


def job(i):
    return {
        "name": "shot_%05d_render" % i, "user": "ann", "priority": 50 + i % 50,
        "cpus": 1 + i % 8, "max_cpus": 16, "status": "pending", "cluster": "/farm/a",
        "account": "show", "requirements": "host.os=linux", "reservations": "host.processors=1",
        "notes": "frames 1-100", "prod_show": "show", "prod_shot": "sh%04d" % (i % 1000),
        "timesubmit": 1700000000 + i, "package": {"frames": "1-100", "cmd": "render -f"},
        "env": {"SHOW": "show"}, "cwd": "/work",
    }


def write_figures(path, figures):
    run = {"name": "jobinfo_dicts", "run_name": "jobinfo_dicts", "run_type": "iteration",
           "iterations": ROUNDS, "time_unit": "ms"}
    run.update(figures)
    with open(path, "w") as f:
        json.dump({"benchmarks": [run]}, f, indent=1)


def main():
    if {"--benchmark_list_tests", "--benchmark_list_tests=true"} & set(sys.argv[1:]):
        print("jobinfo_dicts")
        return
    out = [a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--benchmark_out=")]
    root = tempfile.mkdtemp(prefix="zxbench")
    os.makedirs(os.path.join(root, "etc"))
    os.makedirs(os.path.join(root, "tmp"))
    standin = subprocess.Popen(
        [os.environ["ZXPY_STANDIN"], "--address", "127.0.0.1", "--echo", "200=1",
         "--replay", "100=200"],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    port = int(standin.stdout.readline().split()[1])
    with open(os.path.join(root, "etc", "zx.conf"), "w") as f:
        f.write("supervisor_host = 127.0.0.1\nsupervisor_port = %d\n" % port)
    seams.zxpy_seam_defaults_root(root.encode())
    seams.zxpy_seam_ports(port, 0, 0)
    seams.zxpy_seam_local()
    _zx.setsupervisor("127.0.0.1")
    _zx.settimeout(600000)
    # The stand-in prints a line per request; drain it so that it never blocks.
    drain = subprocess.Popen(["cat"], stdin=standin.stdout, stdout=subprocess.DEVNULL)
    try:
        # In batches: the stand-in gives a request two seconds to arrive.
        for first in range(0, JOBS, BATCH):
            batch = [job(i) for i in range(first, min(first + BATCH, JOBS))]
            assert _zx.submit(batch, False), "submission through the stand-in failed"
        jobs = _zx.jobinfo()
        assert len(jobs) == JOBS
        text = json.dumps(jobs)
        assert held.zxpy_seam_hold_jobs() == JOBS
        assert held.zxpy_seam_held_job_dicts() == jobs
        assert held.zxpy_seam_held_reply_dicts() == jobs
        # CPU time of this thread: every part of these runs here, and a busy machine delays it
        # less than it delays the wall clock.
        r_json, r_convert, r_client = rounds(lambda: json.loads(text),
                                             held.zxpy_seam_held_job_dicts,
                                             held.zxpy_seam_held_reply_dicts,
                                             clock=time.thread_time)
        t_json, t_convert, t_client = min(r_json), min(r_convert), min(r_client)
        w_json, w_jobinfo = rounds(lambda: json.loads(text), _zx.jobinfo)
        t_jobinfo = min(w_jobinfo)
        print("jobs %d, %d keys each, JSON text %.1f MB; best CPU time of %d rounds"
              % (JOBS, len(jobs[0]), len(text) / 1e6, ROUNDS))
        print("json.loads               %8.1f ms" % (t_json * 1e3))
        print("records to dictionaries  %8.1f ms  (%.2fx json.loads)" % (t_convert * 1e3,
                                                                          t_convert / t_json))
        print("client side of a reply   %8.1f ms  (%.2fx json.loads, rounds %.2f-%.2f)"
              % ((t_client * 1e3, t_client / t_json) + spread(r_client, r_json)))
        print("jobinfo end to end       %8.1f ms  (%.2fx json.loads; wall time, with the peer)"
              % (t_jobinfo * 1e3, t_jobinfo / min(w_json)))
        if out:
            write_figures(out[-1], {"real_time": t_jobinfo * 1e3, "json_ms": t_json * 1e3,
                                    "convert_ms": t_convert * 1e3,
                                    "convert/json": t_convert / t_json,
                                    "client_ms": t_client * 1e3,
                                    "client/json": t_client / t_json,
                                    "client/json_low": spread(r_client, r_json)[0],
                                    "client/json_high": spread(r_client, r_json)[1],
                                    "jobinfo/json": t_jobinfo / min(w_json)})
    finally:
        standin.stdin.close()
        standin.wait(timeout=30)
        drain.wait(timeout=30)
        seams.zxpy_seam_reset()


if __name__ == "__main__":
    main()
