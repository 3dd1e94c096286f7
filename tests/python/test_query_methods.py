"""Query methods: query arguments, jobinfo's failures, the other queries and the lock."""

import ctypes
import os
import threading
import time

import pytest

import _zx
from standin_content import farm  # noqa: F401
from standin_content import ids_of as command_ids

JOBINFO, HOSTINFO, JOBORDER, HOSTORDER = 100, 101, 1002, 1003


def query_of(content):
    """(fields, filters, limit, order) of a query request."""
    fields = [f["name"] for f in content["field_list"]]
    filters = [(f["name"], f["sign"], int(f["neg"]), [v["name"] for v in f["fields"]])
               for f in content["filter_list"]]
    return fields, filters, int(content["limit"]), content["order_by"]


# (arguments, fields, filters, limit, order)
QUERY_ARGUMENTS = [
    ((), [], [], 0, ""),
    ((["id", "name"],), ["id", "name"], [], 0, ""),
    ((("id", 7, None),), ["id", "7", ""], [], 0, ""),
    (([],), [], [], 0, ""),
    # a dictionary in second place is the filters, never the options
    ((["id"], {"limit": 10}), ["id"], [("limit", "=", 0, ["10"])], 0, ""),
    ((["id"], {}, {"limit": 10, "orderby": "name"}), ["id"], [], 10, "name"),
    ((["id"], {}, {"limit": "20abc"}), ["id"], [], 20, ""),
    ((["id"], {}, {"limit": None, "other": 1.5}), ["id"], [], 0, ""),
    (({"status": ("running", None, "pending")},), [], [("status", "=", 0, ["running", "pending"])],
     0, ""),
    (({"status": None},), [], [("status", "=", 0, [""])], 0, ""),
    (({"id": 12, "user": "ann"}, {"limit": 3}), [], [("id", "=", 0, ["12"]),
                                                     ("user", "=", 0, ["ann"])], 3, ""),
    (({"x": {"name": "priority", "sign": ">", "neg": 1, "fields": [{"value": "5"}]}},), [],
     [("priority", ">", 1, ["5"])], 0, ""),
    # a whole query dictionary takes no options
    (({"fields": [{"value": "id"}], "filters": []}, {}, {"limit": 5}), ["id"], [], 0, ""),
    (({"filters": [{"name": "user", "fields": [{"value": "bob"}]}]},), [],
     [("user", "=", 0, ["bob"])], 0, ""),
]


@pytest.mark.parametrize("args,fields,filters,limit,order", QUERY_ARGUMENTS)
def test_query_arguments(farm, args, fields, filters, limit, order):
    supe = farm()
    assert _zx.hostinfo(*args) == []
    request = supe.only()
    assert request.tag == HOSTINFO
    assert query_of(request.content) == (fields, filters, limit, order)


@pytest.mark.parametrize("method,tag", [("jobinfo", JOBINFO), ("hostinfo", HOSTINFO),
                                        ("joborder", JOBORDER), ("hostorder", HOSTORDER)])
def test_every_query_method_reads_its_arguments_alike(farm, method, tag):
    supe = farm("--echo", "200=1", "--replay", "100=200", "--replay", "1002=200")
    _zx.submit([], False)
    result = getattr(_zx, method)(["id"], {"user": ["ann"]}, {"limit": 2, "orderby": "id"})
    assert result == []
    request = supe.requests()[-1]
    assert request.tag == tag
    assert query_of(request.content) == (["id"], [("user", "=", 0, ["ann"])], 2, "id")


def test_jobinfo_returns_the_job_dictionaries_of_the_reply(farm):
    supe = farm("--echo", "200=1", "--replay", "100=200")
    _zx.submit([{"name": "a", "priority": 7}, {"name": "b"}], False)
    jobs = _zx.jobinfo()
    assert [j["name"] for j in jobs] == ["a", "b"]
    assert jobs[0]["priority"] == 7
    assert query_of(supe.requests()[-1].content) == ([], [], 0, "")


def test_record_storage_goes_back_once_a_reply_is_converted(farm):
    farm("--echo", "200=1", "--replay", "100=200", "--replay", "1002=200")
    _zx.submit([{"name": "j%d" % i} for i in range(40)], False)
    idle = ctypes.CDLL(os.environ["ZXPY_SEAMS"]).zxpy_seam_idle_record_bytes
    idle.restype = ctypes.c_longlong
    hold = ctypes.PyDLL(os.environ["ZXPY_SEAMS"])
    assert hold.zxpy_seam_hold_jobs() == 40
    hold.zxpy_seam_drop_held_jobs()
    # Records decoded in the library and freed there leave their storage for the next decoding;
    # the module's queries hand the caller dictionaries and keep nothing.
    assert idle() > 0
    jobs = _zx.jobinfo()
    assert [j["name"] for j in jobs] == ["j%d" % i for i in range(40)]
    assert idle() == 0
    assert hold.zxpy_seam_hold_jobs() == 40
    hold.zxpy_seam_drop_held_jobs()
    assert idle() > 0
    assert len(_zx.joborder()) == 40
    assert idle() == 0


# The RuntimeError of jobinfo tells the failure of that very request, also when an earlier
# request left another error behind.
def test_jobinfo_error_reply_gives_that_error(farm):
    farm("--error", "100=2054")
    with pytest.raises(RuntimeError) as e:
        _zx.jobinfo(["id"])
    assert str(e.value) == "access denied"


def test_jobinfo_blank_reply_gives_the_content_failure_not_a_stale_error(farm):
    farm("--error", "1002=2054")
    assert _zx.joborder() == []
    assert _zx.error() == "access denied"
    with pytest.raises(RuntimeError) as e:
        _zx.jobinfo()
    assert str(e.value) == "ERROR: data returned blank"


def test_jobinfo_without_conversation_gives_the_connection_failure(farm):
    supe = farm("--error", "1002=2054")
    assert _zx.joborder() == []
    supe.requests()  # the supervisor is gone from here on
    _zx.settimeout(2000)
    with pytest.raises(RuntimeError) as e:
        _zx.jobinfo()
    text = str(e.value)
    assert text not in ("access denied", "none", "")
    assert _zx.error() == "access denied"  # a failed conversation leaves the last error alone
    assert _zx.hostinfo() == []


def test_unreachable_supervisor_hostinfo_and_orders_give_empty_lists(farm):
    supe = farm()
    supe.requests()
    _zx.settimeout(2000)
    assert _zx.hostinfo() == []
    assert _zx.joborder() == []
    assert _zx.hostorder() == []
    with pytest.raises(RuntimeError):
        _zx.jobinfo()


def test_a_second_thread_runs_while_jobinfo_waits_for_its_reply(farm):
    supe = farm("--echo", "200=1", "--replay", "100=200", "--delay", "100=1500")
    _zx.submit([{"name": "late"}], False)
    done = {}

    def other():
        time.sleep(0.3)
        done["ran"] = time.monotonic()  # needs the interpreter lock
        # The stand-in answers one connection at a time: this reply follows jobinfo's.
        done["hostinfo"] = _zx.hostinfo()

    thread = threading.Thread(target=other)
    thread.start()
    jobs = _zx.jobinfo()
    returned = time.monotonic()
    thread.join(10)
    assert [j["name"] for j in jobs] == ["late"]
    assert done["ran"] < returned, "the other thread waited for jobinfo's reply"
    assert done["hostinfo"] == []
    tags = [r.tag for r in supe.requests()]
    assert tags == [200, JOBINFO, HOSTINFO]


def test_bannedworkers(farm):
    supe = farm("--answer", "118=3")
    with pytest.raises(OSError) as e:
        _zx.bannedworkers("ignored")
    assert str(e.value) == "Unable to retrieve banned worker list"
    assert [r.tag for r in supe.requests()] == [118]


def test_jobtagvalues_sends_the_tag_and_returns_the_reply_texts(farm):
    supe = farm("--echo", "119=1")
    assert _zx.jobtagvalues("prod_show") == ["prod_show"]
    assert _zx.jobtagvalues() == [""]
    assert _zx.jobtagvalues(12, "more") == ["12"]
    assert [r.content for r in supe.requests()] == [["prod_show"], [""], ["12"]]


def test_jobtagvalues_failure(farm):
    farm("--error", "119=2054")
    with pytest.raises(OSError) as e:
        _zx.jobtagvalues("x")
    assert str(e.value) == "Unable to retrieve list of tag values"


# (arguments, job ids, work ids)
HIST_IDS = [
    ((12,), [(12, -1)], [(12, "")]),
    (("12:frame5",), [], [(12, "frame5")]),
    (("12.3",), [(12, 3)], []),
    (({"user": "ann"}, "4", "5.1"), [(4, -1), (5, 1)], [(4, "")]),
]


@pytest.mark.parametrize("method,tag", [("hist", 103), ("stats", 110)])
@pytest.mark.parametrize("args,jobs,works", HIST_IDS)
def test_hist_and_stats_send_the_command_arguments(farm, method, tag, args, jobs, works):
    _zx.setlogpath("USE_SUPERVISOR")
    supe = farm()
    assert getattr(_zx, method)(*args) == []
    request = supe.only()
    assert request.tag == tag
    assert int(request.content["action"]) == 0
    assert command_ids(request.content) == (jobs, works)


@pytest.mark.parametrize("args,text", [
    ((), "workids() and jobids() are both empty"),
    (({"user": "ann"}, 2.5), "incorrect parameter at pos[1]"),
])
def test_hist_argument_errors(farm, args, text):
    supe = farm()
    for method in ("hist", "stats"):
        with pytest.raises(RuntimeError) as e:
            getattr(_zx, method)(*args)
        assert str(e.value) == text
    assert supe.requests() == []


def test_stdout_sends_a_pos_and_len_filter_per_id(farm):
    _zx.setlogpath("USE_SUPERVISOR")
    supe = farm()
    assert _zx.stdout(["12", "13.2"], 5, 1000) == []
    assert _zx.stderr(["12"], 0, 10) == []
    out, err = supe.requests()
    assert (out.tag, err.tag) == (104, 105)
    assert command_ids(out.content)[0] == [(12, 0), (13, 2)]
    filters = [(f["name"], [v["name"] for v in f["fields"]]) for f in out.content["filter_list"]]
    assert filters == [("pos", ["5"]), ("len", ["1000"]), ("pos", ["5"]), ("len", ["1000"])]
    assert command_ids(err.content)[0] == [(12, 0)]


@pytest.mark.parametrize("args", [(["12"], 0), (["12"], 0, 1, 2), (["12"], "0", 1),
                                  (("12",), 0, 1), ([12], 0, 1)])
def test_stdout_argument_errors(farm, args):
    supe = farm()
    with pytest.raises(TypeError):
        _zx.stdout(*args)
    assert supe.requests() == []
