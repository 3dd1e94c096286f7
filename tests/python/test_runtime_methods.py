"""Worker runtime methods: a render wrapper's loop of requestwork, reportwork and reportjob, in
development mode and against the stand-in sub-port and worker, and the readers of the current
assignment.

An assignment and development mode, once made, stay for the life of a process: the loops run
in a fresh interpreter each (`wrapper`), set up like the test process itself.
"""

import json
import os
import subprocess

import pytest

import _zx
from conftest import MODULE_DIR
from zxpeers import items, obj, peers, reply, status  # noqa: F401 (fixture)

RUNNING, COMPLETE, PENDING = 336, 16, 320

# Set-up of a wrapper process: the module with the test seams, the farm files under a folder of
# its own, the peers' ports.
PRELUDE = """
import ctypes, json, os, sys
sys.setdlopenflags(sys.getdlopenflags() | os.RTLD_GLOBAL)
import _zx
seams = ctypes.CDLL(os.environ["ZXPY_SEAMS"])
seams.zxpy_seam_defaults_root(os.environ["FARM_ROOT"].encode())
seams.zxpy_seam_local()
seams.zxpy_seam_ports(*[int(p) for p in os.environ["FARM_PORTS"].split()])
_zx.setsupervisor("127.0.0.1")
_zx.settimeout(5000)
libc = ctypes.CDLL(None)
libc.getenv.restype = ctypes.c_char_p
def env(name):
    v = libc.getenv(name.encode())
    return v.decode() if v is not None else None
"""

# The render wrapper: asks for items until told to stop, reports each one complete with a
# result package, then reports the instance complete.
LOOP = """
done = []
while True:
    work = _zx.requestwork()
    if work["status"] in ("complete", "pending"):
        break
    frames = [env(v) for v in ("ZX_FRAME_NUMBER", "ZX_FRAME_END", "ZX_FRAME_STEP",
                               "ZX_PADDED_FRAME_START")]
    done.append([work["name"], work["status"], frames])
    work["status"] = "complete"
    work["resultpackage"] = {"frame": work["name"]}
    _zx.reportwork(work)
_zx.reportjob("complete")
print(json.dumps({"done": done, "last": work["status"], "jobid": _zx.jobid(),
                  "subid": _zx.subid(), "name": _zx.jobobj().get("name")}))
"""


def wrapper(root, code, ports=(0, 0, 0), **env):
    environ = dict(os.environ, PYTHONPATH=MODULE_DIR, FARM_ROOT=root,
                   FARM_PORTS=" ".join(str(p) for p in ports), **env)
    out = subprocess.run(["/usr/bin/python3", "-c", PRELUDE + code], env=environ,
                         capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    return out


def work(name, code=RUNNING, **fields):
    return obj("work", name=name, status=status(code), **fields)


def job_archive(path, *names):
    """A job archive file in the XML pack encoding with the agenda items named."""
    agenda = items("work_list", *[obj("work", name=n) for n in names])
    with open(path, "w") as f:
        f.write("<pack><version>1</version>%s</pack>" % obj("job", id=55, name="shot010",
                                                             agenda=agenda))
    return path


def test_the_wrapper_loop_in_development_mode_runs_three_items_without_a_farm(
        farm_root, tmp_path, peers):
    peers.start()
    archive = job_archive(str(tmp_path / "shot.xja"), "1", "2-10x2", "11")
    out = wrapper(farm_root, "_zx._setjob(%r)\n" % archive + LOOP,
                  [peers.port(n) for n in ("supervisor", "sub", "worker")],
                  ZX_FRAME_PADDING="3")
    got = json.loads(out.stdout.splitlines()[-1])
    # Items come in order as running; development mode sets no frame variables.
    assert [(n, s) for n, s, _ in got["done"]] == [("1", "running"), ("2-10x2", "running"),
                                                   ("11", "running")]
    assert got["last"] == "complete"
    assert (got["jobid"], got["subid"], got["name"]) == (0, 0, "shot010")
    assert "loading development environment. using file: " + archive in out.stdout
    # No item is asked for or reported; only the post-flight checks read the worker's
    # configuration for its scripts.
    got = peers.stop()
    assert (got["supervisor"], got["sub"]) == ([], [])
    assert [r.tag for r in got["worker"]] == [111] * 3


def assignment(job_id, sub_id, name):
    return reply(1, "ZxAssignment", obj("assignment", job=obj("job", id=job_id, name=name),
                                        subjob=obj("subjob", id=sub_id)))


def test_the_wrapper_loop_against_the_sub_port_and_the_worker(farm_root, peers):
    peers.start(
        sub={600: [reply(1, "ZxWork", work("5", id=12, subid=3, pid=12)),
                   reply(1, "ZxWork", work("6-8", id=12, subid=3, pid=12)),
                   reply(1, "ZxWork", work("9", id=12, subid=3, pid=12)),
                   reply(1, "ZxWork", work("", COMPLETE, id=12))]},
        worker={100: [assignment(12, 3, "shot020")]}, worker_answers=("--answer", "206=1"))
    ports = [peers.port(n) for n in ("supervisor", "sub", "worker")]
    out = wrapper(farm_root, "_zx._init_assign()\n" + LOOP, ports, ZXJOBID="12", ZXSUBID="3",
                  ZX_FRAME_PADDING="4")
    got = json.loads(out.stdout.splitlines()[-1])
    assert got["done"] == [["5", "running", ["5", "5", "1", "0005"]],
                           ["6-8", "running", ["6", "8", "1", "0006"]],
                           ["9", "running", ["9", "9", "1", "0009"]]]
    assert got["last"] == "complete"
    assert (got["jobid"], got["subid"], got["name"]) == (12, 3, "shot020")
    requests = peers.stop()
    sub = requests["sub"]
    # Each item: asked for (600), taken (602), reported (602); then the last ask.
    assert [r.tag for r in sub] == [600, 602, 602] * 3 + [600]
    asks = [r for r in sub if r.tag == 600]
    assert {(r.find(".//id"), r.find(".//sub_id")) for r in asks} == {("12", "3")}
    reports = sub[2:9:3]
    assert [(r.find(".//name"), r.find(".//status/object/value")) for r in reports] == \
        [("5", "16"), ("6-8", "16"), ("9", "16")]
    # The result travels as the package's compact text, not as the plain "result".
    assert all(r.find(".//result") for r in reports)
    worker = [r.tag for r in requests["worker"]]
    assert worker[0] == 100 and worker[-1] == 206
    assert worker.count(602) == 3  # the worker is told of each item taken
    (instance,) = [r for r in requests["worker"] if r.tag == 206]
    assert (instance.find(".//id"), instance.find(".//pid")) == ("3", "12")
    assert instance.find(".//status/object/value") == "16"


def test_reportjob_with_a_subjob_dictionary_sends_its_keys(farm_root, peers):
    peers.start(worker={100: [assignment(40, 2, "x")]}, worker_answers=("--answer", "206=1"))
    ports = [peers.port(n) for n in ("supervisor", "sub", "worker")]
    wrapper(farm_root, "_zx._init_assign()\n"
            "_zx.reportjob({'id': 9, 'status': 'failed', 'data': 'd', 'result': 'r',"
            " 'resultpackage': {'k': 'v'}, 'host': 'ignored'})\n", ports,
            ZXJOBID="40", ZXSUBID="2")
    (report,) = [r for r in peers.stop()["worker"] if r.tag == 206]
    # The current job and instance replace the dictionary's ids.
    assert (report.find(".//id"), report.find(".//pid")) == ("2", "40")
    assert report.find(".//status/object/value") == "32"
    assert report.find(".//data") == "d"
    assert report.find(".//result") not in ("", "r")


# ---- in this process: no assignment is ever made here --------------------------------------

def test_readers_without_an_assignment(capfd):
    assert _zx.jobobj() == {}
    assert _zx.subjobobj() == {}
    assert _zx.jobid() == 0
    assert _zx.subid(1, 2) == 0
    assert capfd.readouterr().err.count("ERROR: couldn't obtain assignment") == 4


@pytest.mark.parametrize("arg", ["complete", 5, None, [], ()])
def test_reportwork_wants_a_dictionary(arg, capfd):
    assert _zx.reportwork(arg) is None
    assert capfd.readouterr().out == "ERROR: unable to report back work status.\n"


def test_reportwork_and_reportjob_without_arguments_do_nothing(capfd):
    assert _zx.reportwork() is None
    assert _zx.reportjob() is None
    assert capfd.readouterr() == ("", "")


@pytest.mark.parametrize("arg", [5, None, ["complete"], b"complete"])
def test_reportjob_wants_a_status_name_or_a_dictionary(arg, capfd):
    assert _zx.reportjob(arg) is None
    assert capfd.readouterr().out == (
        "ERROR: unable to report back job status-- input not a string representing status "
        "or a dict representing a subjob\n")


def test_workerpathmap_outside_a_job_reads_the_local_worker_configuration(peers):
    peers.start(worker={111: [reply(1, "ZxConfig", obj(
        "config", optionlist=items("string_list", "worker_path_map"),
        options=obj("string_hash", key="worker_path_map", element="/proj=P:/proj")))]})
    assert _zx.workerpathmap() == {"directmap": {"/proj": "P:/proj"}}
    assert [r.tag for r in peers.stop()["worker"]] == [111]
    assert _zx.workerpathmap.__doc__ == "Returns this worker's pathmap"


def test_workerpathmap_without_a_worker_is_empty(peers, capfd):
    peers.start()
    peers.stop()
    assert _zx.workerpathmap() == {}


# ---- assignments installed from Python ---------------------------------------------------

ASSIGNMENTS = """
_zx._assignment()
job = _zx.jobobj()
print(json.dumps([_zx.jobid() == job["id"], _zx.subid(), job["name"], _zx.subjobobj()["id"]]))
_zx._assignment("not bytes", b"")
print(json.dumps([_zx.jobid(), _zx._setjob(), _zx._setjob(12)]))
"""


def test_assignment_without_arguments_installs_defaults_and_setjob_returns_0(farm_root):
    out = wrapper(farm_root, ASSIGNMENTS)
    lines = out.stdout.splitlines()
    # A job and an instance with their record defaults, not an empty dictionary.
    assert json.loads(lines[0]) == [True, 0, "", 0]
    assert "couldn't obtain assignment" not in out.stderr
    assert "ERROR: PyBytes_AsStringAndSize() returned -1\n" in out.stderr
    assert json.loads(lines[-1])[1:] == [0, 0]
    # _setjob(12) loads the file named "12".
    assert "loading development environment. using file: 12" in out.stdout
