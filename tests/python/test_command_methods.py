"""Command, modification, submission, archive, range and event methods."""

import os

import pytest

import _zx
from standin_content import farm, ids_of  # noqa: F401

WORK_COMMANDS = [("killwork", 605), ("retirework", 615), ("blockwork", 608),
                 ("unblockwork", 610), ("retrywork", 604), ("requeuework", 613)]
JOB_COMMANDS = [("kill", 207), ("top", 290), ("bottom", 291), ("migrate", 224),
                ("remove", 201), ("interrupt", 208), ("block", 210), ("unblock", 215),
                ("preempt", 209), ("retry", 220), ("requeue", 219), ("reset", 231),
                ("suspend", 216), ("resume", 217), ("retire", 227), ("shove", 225)]


def filters_of(command):
    return [(f["name"], [v["name"] for v in f["fields"]]) for f in command["filter_list"]]


# (method, arguments, RuntimeError text)
ARGUMENT_ERRORS = [
    ("kill", (), "workids() and jobids() are both empty"),
    ("kill", ({"user": "ann"},), "workids() and jobids() are both empty"),
    ("killwork", ("12.3",), "workids() empty for work-mode command"),
    ("kill", ("12:frame1",), "jobids() empty for job-mode command"),
    ("kill", ({"user": "ann"}, 2.5), "incorrect parameter at pos[1]"),
    ("kill", (12, None), "incorrect parameter at pos[1]"),
    ("retrywork", ([12],), "incorrect parameter at pos[0]"),
    ("kill", ({},), "workids() and jobids() are both empty"),
    ("kill", ({"action": 207},), "workids() and jobids() are both empty"),
]


@pytest.mark.parametrize("method,args,text", ARGUMENT_ERRORS)
def test_argument_errors_send_nothing(farm, method, args, text):
    supe = farm()
    with pytest.raises(RuntimeError) as e:
        getattr(_zx, method)(*args)
    assert str(e.value) == text
    assert supe.requests() == []


def test_kill_sends_207_with_the_ids_of_the_text_and_returns_the_reply_job_ids(farm):
    supe = farm("--result", "207=1")
    assert _zx.kill(12) == ["12"]
    request = supe.only()
    assert request.tag == 207
    assert int(request.content["action"]) == 207
    assert int(request.content["restrictions"]) == 0
    assert ids_of(request.content) == ([(12, -1)], [(12, "")])


def test_ids_filters_and_kinds_of_the_positional_form(farm):
    supe = farm("--result", "207=1")
    got = _zx.kill({"user": ["ann", None, "bob"], "name": None}, "12.3", "14:f5", True)
    assert got == ["12.3", "1"]
    request = supe.only()
    assert filters_of(request.content) == [("user", ["ann", "bob"]), ("name", [""])]
    assert ids_of(request.content) == ([(12, 3), (1, -1)], [(14, "f5"), (1, "")])


def test_a_whole_command_dictionary_gets_the_method_code(farm):
    supe = farm("--result", "207=1")
    assert _zx.kill({"jobids": ["12"], "action": 220, "background": 0}, "ignored", 1.5) == ["12"]
    request = supe.only()
    assert int(request.content["action"]) == 207
    assert int(request.content["background"]) == 0
    assert int(request.content["restrictions"]) == 1
    assert ids_of(request.content) == ([(12, -1)], [])


@pytest.mark.parametrize("method,code", WORK_COMMANDS)
def test_work_commands_send_their_code_and_return_work_ids(farm, method, code):
    supe = farm("--result", "%d=1" % code)
    assert getattr(_zx, method)("7:frame2") == ["7:frame2"]
    request = supe.only()
    assert (request.tag, int(request.content["action"])) == (code, code)


@pytest.mark.parametrize("method,code", JOB_COMMANDS)
def test_job_commands_send_their_code_and_return_job_ids(farm, method, code):
    supe = farm("--result", "%d=1" % code, "--result", "223=1")
    assert getattr(_zx, method)("7") == ["7"]
    request = supe.only()
    # top and bottom travel as the bump request
    assert request.tag == (223 if code in (290, 291) else code)
    if code not in (290, 291):
        assert int(request.content["action"]) == code


def test_a_failed_command_request_gives_an_empty_list(farm):
    supe = farm()
    assert _zx.kill(5) == []
    assert _zx.killwork("5:a") == []
    assert len(supe.requests()) == 2


def test_command_sends_the_dictionary_action_and_returns_the_result_dictionary(farm):
    supe = farm("--result", "207=1", "--result", "605=1")
    assert _zx.command({"jobids": ["12"], "action": 207}) == {"jobids": ["12"]}
    assert _zx.command({"jobids": ["12"], "workids": ["12:a"], "action": 605}) == {
        "jobids": ["12"], "workids": ["12:a"]}
    assert [r.tag for r in supe.requests()] == [207, 605]


@pytest.mark.parametrize("args", [("12",), (), (None,), ([1],)])
def test_command_without_a_dictionary_gives_none_and_sends_nothing(farm, args):
    supe = farm()
    assert _zx.command(*args) is None
    assert supe.requests() == []


def test_command_failure_gives_none(farm):
    farm()
    assert _zx.command({"jobids": ["12"], "action": 207}) is None


def test_modify_sends_the_modification_for_the_ids(farm):
    supe = farm("--result", "211=1")
    assert _zx.modify({"priority": 10, "jobids": ["11"]}, 12, "13.2") == ["11", "12", "13.2"]
    request = supe.only()
    assert request.tag == 211
    assert [f["name"] for f in request.content["fields"]] == ["priority"]
    assert int(request.content["job"]["priority"]) == 10
    assert ids_of(request.content)[0] == [(11, -1), (12, -1), (13, 2)]
    assert int(request.content["restrictions"]) == 0


@pytest.mark.parametrize("args,result", [
    ((), None),
    (({"label": "x"}, 12), None),
    (("priority", 12), None),
    (({"env": "A=1"}, 12), None),
])
def test_modify_without_a_modification_sends_nothing(farm, args, result):
    supe = farm()
    assert _zx.modify(*args) == result
    assert supe.requests() == []


@pytest.mark.parametrize("bad_id", [1.5, [12], None])
def test_modify_with_an_id_of_another_kind_gives_invalid_reference_and_sends_nothing(
        farm, bad_id):
    supe = farm("--result", "211=1")
    assert _zx.modify({"priority": 10}, bad_id) == "invalid reference"
    assert _zx.modify({"priority": 10}, 12, bad_id, "13") == "invalid reference"
    assert supe.requests() == []


def test_submit_env_value_none_is_sent_as_the_empty_text(farm):
    supe = farm("--echo", "200=1")
    [job] = _zx.submit([{"name": "a", "env": {"A": None, "B": "b"}}], False)
    assert job["env"] == {"A": "", "B": "b"}
    env = supe.only().content[0]["env"]
    assert (env["keys"], env["values"]) == (["A", "B"], ["", "b"])


def test_submit_flag_selects_the_request(farm):
    supe = farm("--echo", "200=1", "--echo", "232=1")
    assert [j["name"] for j in _zx.submit([{"name": "a"}, 3, {"name": "b"}], False)] == ["a", "b"]
    assert [j["name"] for j in _zx.submit(({"name": "c"},), True)] == ["c"]
    assert [r.tag for r in supe.requests()] == [200, 232]


@pytest.mark.parametrize("args", [([{}], 1), ([{}],), ([{}], None), ({"name": "a"}, False),
                                  ("abc", False)])
def test_submit_refuses_other_arguments(farm, args):
    supe = farm()
    with pytest.raises(TypeError):
        _zx.submit(*args)
    assert supe.requests() == []


def test_submit_failure_gives_false(farm):
    farm("--error", "200=2054")
    assert _zx.submit([{"name": "a"}], False) is False


# Keys that a job dictionary carries to the supervisor and back. Submission fills some keys
# from the client configuration only when they are empty, so each is given.
ROUND_TRIP = {
    "pid": 4, "pgrp": 3, "priority": 60, "p_agenda_priority": 12, "p_agenda_cpus": 2,
    "localorder": 5, "globalorder": 6, "status": "pending", "subjobstatus": "running",
    "agendastatus": "complete", "user": "ann", "domain": "farm", "queue": "q1", "name": "shot",
    "cluster": "/a/b", "cpus": 4, "max_cpus": -1, "todo": 9, "prototype": "cmdline",
    "kind": "k", "path": "/jobtypes", "timesubmit": 1700000000, "timestart": 1700000100,
    "timecomplete": 1700000200, "notes": "n", "account": "acct", "label": "lbl",
    "dependency": "complete(1)", "mailaddress": "a@b", "sourcehost": "10.0.0.1", "groups": "g",
    "hosts": "h1", "omitgroups": "og", "omithosts": "oh", "hostorder": "+host.memory",
    "requirements": "host.os=linux", "reservations": "host.processors=1",
    "restrictions": "/a", "serverid": 2, "timeout": 30, "agenda_timeout": 20,
    "agendatimeout": 20, "auto_migrate_count": 1, "retrysubjob": 2, "retrywork": 3,
    "retrywork_delay": 4, "lastupdate": 1700000300, "prod_show": "s", "prod_shot": "sh",
    "prod_seq": "sq", "prod_client": "c", "prod_dept": "d", "prod_custom1": "c1",
    "prod_custom2": "c2", "prod_custom3": "c3", "prod_custom4": "c4", "prod_custom5": "c5",
    "preflights": "pre", "postflights": "post", "agenda_preflights": "apre",
    "agenda_postflights": "apost",
    "cpustally": {"complete": 1, "failed": 2, "killed": 3, "blocked": 4, "waiting": 5,
                  "suspended": 6, "pending": 7, "running": 8, "unknown": 9, "badlogin": 10},
    "package": {"frames": "1-10", "cmd": ["render", "-f"]},
    "agenda": [{"name": "1", "status": "pending", "data": "d1"}, {"name": "2"}],
    "callbacks": [{"triggers": "done-job-self", "code": "print(1)", "language": "python",
                   "user": "ann"}],
    "subjobs": [{"id": 1, "status": "running", "allocations": "host.processors=1"}],
    "children": [{"name": "child", "priority": 2}],
    "env": {"SHOW": "s", "SHOT": "sh"}, "cwd": "/work",
}


def test_submit_then_jobinfo_keeps_the_keys_that_travel(farm):
    farm("--echo", "200=1", "--replay", "100=200")
    submitted = _zx.submit([ROUND_TRIP], False)
    assert len(submitted) == 1
    job = _zx.jobinfo()[0]
    for key, value in ROUND_TRIP.items():
        got = job[key]
        if key in ("agenda", "callbacks", "subjobs", "children"):
            assert len(got) == len(value), key
            for sent, back in zip(value, got):
                assert {k: back[k] for k in sent} == sent, key
        elif key == "env":
            assert {k: got[k] for k in value} == value
        elif key == "cpustally":
            assert got == value
        else:
            assert got == value, key
    assert job["flagsstring"] == submitted[0]["flagsstring"]


def test_archivejob_formats_and_recoverjob(farm_root):
    kja = os.path.join(farm_root, "a.kja")
    xja = os.path.join(farm_root, "a.xja")
    job = {"name": "kept", "priority": 9, "package": {"a": "1"}}
    assert _zx.archivejob(kja, job, 3) == 0
    assert _zx.archivejob(kja, job, 2.0) == 0
    assert _zx.archivejob(kja, "not a job", 1) == 0
    assert _zx.archivejob(kja, job) == 0
    assert not os.path.exists(kja)
    assert _zx.archivejob(kja, job, _zx.ZX_API_BINARY) > 0
    assert _zx.archivejob(xja, job, "2") > 0
    with open(xja, "rb") as f:
        assert f.read(1) == b"<"
    with open(kja, "rb") as f:
        assert f.read(1) != b"<"
    for path in (kja, xja):
        back = _zx.recoverjob(path)
        assert (back["name"], back["priority"], back["package"]) == ("kept", 9, {"a": "1"})
    assert _zx.recoverjob() == 0
    assert _zx.recoverjob(os.path.join(farm_root, "missing.kja")) == 0


@pytest.mark.parametrize("args,texts", [
    (("1-3", "7"), ["1", "2", "3", "7"]),
    (("5-3",), ["5", "4", "3"]),
    (("1-5x2",), ["1", "3", "5"]),
    (("f[01-03].exr",), ["f01.exr", "f02.exr", "f03.exr"]),
    (("a.exr", "b[1-2]"), ["a.exr", "b1", "b2"]),
    ((3, 1), ["3", "1"]),
    ((), None),
])
def test_rangesplit(args, texts):
    assert _zx.rangesplit(*args) == texts


@pytest.mark.parametrize("args,texts", [
    ((3, "1-10"), ["1-3", "4-6", "7-9", "10"]),
    # single values are chunks of their own
    ((2, "5", "1-3"), ["1-2", "3", "5"]),
    ((2, "1-7x2"), ["1-3x2", "5-7x2"]),
    (("2", "1-4"), ["1-2", "3-4"]),
    ((0, "1-10"), []),
    ((-1, "1-10"), []),
    ((3,), []),
    ((), []),
])
def test_rangechunk(args, texts):
    assert _zx.rangechunk(*args) == texts


def test_trigger_and_waitfor_arguments(farm):
    supe = farm("--answer", "803=1")
    assert _zx.trigger("done") == 1
    for method, args in [("trigger", ()), ("trigger", (1,)), ("waitfor", ()),
                         ("waitfor", (1,)), ("waitfor", ("a", "b"))]:
        with pytest.raises(TypeError):
            getattr(_zx, method)(*args)
    assert [r.tag for r in supe.requests()] == [803]
    assert _zx.trigger("done") == 0
    assert _zx.waitfor("done", 1) == 0
