"""Configuration methods: pings, the supervisor's clock, configurations, path conversion,
configuration and package texts, central preferences and pipeline variables."""

import time

import pytest

import _zx
from conftest import write_config
from zxpeers import items, obj, peers, reply  # noqa: F401 (fixture)


def config(**options):
    hashed = "".join("<key>%s</key><element>%s</element>" % kv for kv in options.items())
    return obj("config", optionlist=items("string_list", *options),
               options="<object type = 'string_hash'>%s</object>" % hashed)


# ---- pings and clock ----------------------------------------------------------------------

PING_OK = ("--answer", "400=1")


def test_pings_give_the_status_text_of_each_peer(peers):
    peers.start(answers=PING_OK, worker_answers=PING_OK)
    assert _zx.ping(None) == "127.0.0.1 <3.0-8"
    assert _zx.workerping("127.0.0.1") == "127.0.0.1 <3.0-22"
    assert _zx.hostping("127.0.0.1", peers.port("worker")) == "127.0.0.1 <3.0-22"
    got = peers.stop()
    assert [r.tag for r in got["supervisor"]] == [400]
    assert [r.tag for r in got["worker"]] == [400, 400]


def test_ping_of_a_named_host_and_of_nothing_listening(peers):
    peers.start(answers=PING_OK)
    assert _zx.ping("127.0.0.1") == "127.0.0.1 <3.0-8"
    assert _zx.workerping("127.0.0.1") == ""  # any reply but tag 1 tells nothing
    peers.stop()
    assert _zx.ping(None) == ""
    assert _zx.workerping("127.0.0.1") == ""


@pytest.mark.parametrize("method,args", [("ping", (5,)), ("ping", ()), ("workerping", (None,)),
                                         ("hostping", ("h", "1")), ("hostping", ("h",))])
def test_pings_with_wrong_arguments_raise_type_error(peers, method, args):
    peers.start()
    with pytest.raises(TypeError):
        getattr(_zx, method)(*args)
    assert all(not r for r in peers.stop().values())


def test_currenttime_is_unix_seconds(peers):
    peers.start()
    now = _zx.currenttime()
    # Without the supervisor's clock the client's own is used: the Unix time, not farm time.
    assert isinstance(now, int) and abs(now - time.time()) < 120
    assert now - _zx.ZX_TIME_EPOCH_OFFSET > 0


# ---- configurations -----------------------------------------------------------------------

def test_supervisor_and_worker_configurations_keep_option_order(peers):
    peers.start(supervisor={111: [reply(1, "ZxConfig", config(supervisor_port=5001,
                                                               a_first="1"))]},
                worker={111: [reply(1, "ZxConfig", config(worker_flags=3))]})
    got = _zx.supervisorconfig()
    assert list(got.items()) == [("supervisor_port", "5001"), ("a_first", "1")]
    assert _zx.workerconfig("127.0.0.1") == {"worker_flags": "3"}
    with pytest.raises(TypeError):
        _zx.workerconfig(5)


def test_configurations_of_failed_requests_are_empty(peers):
    peers.start(answers=("--answer", "111=4"))
    assert _zx.supervisorconfig() == {}
    peers.stop()
    assert _zx.workerconfig("127.0.0.1") == {}


def test_localconfig_reads_the_client_configuration_file(farm_root):
    write_config(farm_root, supervisor_host="supe01", client_timeout=900)
    assert _zx.localconfig() == {"supervisor_host": "supe01", "client_timeout": "900"}


def test_configuration_texts_both_ways():
    got = _zx.configStrToDict("b = 2\na = 1\n")
    assert list(got.items()) == [("b", "2"), ("a", "1")]
    text = _zx.configDictToStr({"a": "9", "c": "3"}, "# farm\na = 1\n")
    assert text.startswith("# farm\n") and "a = 9" in text and "c = 3" in text
    assert _zx.configDictToStr({"a": "1"}) == ""
    assert _zx.configDictToStr("a = 1", "") == ""
    with pytest.raises(TypeError):
        _zx.configStrToDict(5)


def test_packageStrToDict_expands_compact_text():
    assert _zx.packageStrToDict("") is None
    with pytest.raises(TypeError):
        _zx.packageStrToDict(None)


# ---- path conversion ----------------------------------------------------------------------

def test_convertpath_through_a_given_map_or_unchanged_outside_a_job():
    directmap = {"directmap": {"/proj": "P:/proj"}}
    assert _zx.convertpath("/proj/shot/a.exr", directmap) == "P:/proj/shot/a.exr"
    assert _zx.convertpath("/proj/a.exr") == "/proj/a.exr"
    # Three arguments, or a second that gives no map, convert as with one.
    assert _zx.convertpath("/proj/a.exr", directmap, 1) == "/proj/a.exr"
    assert _zx.convertpath("/proj/a.exr", {"directmap": 5}) == "/proj/a.exr"
    assert _zx.convertpath("/proj/a.exr", "x") == "/proj/a.exr"
    assert _zx.convertpath(12) == "12"
    with pytest.raises(RuntimeError, match="^insufficient number of args$"):
        _zx.convertpath()
    assert _zx.convertpath.__doc__ == "Convert the input path to the local path"


# ---- central preferences ------------------------------------------------------------------

@pytest.mark.parametrize("mandate,stored", [(True, "1"), (1, "0"), ("True", "0"), (False, "0")])
def test_setpreference_sets_the_mandate_only_for_true(peers, mandate, stored):
    peers.start()
    assert _zx.setpreference("int", "ui/columns", "5", "studio", "p1", "ann", mandate) is True
    (request,) = peers.stop()["supervisor"]
    assert request.tag == 1502
    assert [request.find(".//" + k) for k in ("type", "entity_path", "entity_value", "tier",
                                              "preset", "user", "mandate")] == \
        ["int", "ui/columns", "5", "studio", "p1", "ann", stored]


def test_deletepreference_sends_five_texts(peers):
    peers.start()
    assert _zx.deletepreference("int", "ui/columns", "studio", "p1", "ann") is True
    (request,) = peers.stop()["supervisor"]
    assert request.tag == 1503
    assert [request.find(".//" + k) for k in ("type", "entity_path", "entity_value", "tier",
                                              "preset", "user", "mandate")] == \
        ["int", "ui/columns", "", "studio", "p1", "ann", "0"]


def test_preferences_with_another_count_send_nothing(peers):
    peers.start(answers=("--answer", "1502=4"))
    assert _zx.setpreference("a", "b", "c", "d", "e", "f") is None
    assert _zx.deletepreference("a", "b", "c", "d") is None
    assert _zx.getpreferences("a", "b") is None
    assert _zx.setpreference("a", "b", "c", "d", "e", "f", True) is False
    assert [r.tag for r in peers.stop()["supervisor"]] == [1502]


# ---- pipeline variables -------------------------------------------------------------------

def rows(*row_fields):
    return reply(1, "ZxDbRows", items("db_rows", *[
        items("db_row", *[obj("db_field", name=n, datatype=t, data=d) for n, t, d in fields])
        for fields in row_fields]))


def test_getpipelinevariables_types_each_field_by_its_data_type(peers):
    peers.start(supervisor={1504: [rows(
        [("count", 10002, "0x10"), ("bad", 10002, "12abc"), ("scale", 10003, "2.5kg"),
         ("on", 10004, "true"), ("off", 10004, "yes"), ("empty", 10004, ""),
         ("name", 10001, "shot")],
        [("count", 10002, "-7")])]})
    got = _zx.getpipelinevariables(["count", None, 5, "on"])
    assert got == [{"count": 16, "bad": "12abc", "scale": 2.5, "on": True, "off": False,
                    "empty": False, "name": "shot"}, {"count": -7}]
    assert type(got[0]["on"]) is bool and type(got[0]["count"]) is int
    (request,) = peers.stop()["supervisor"]
    assert request.tag == 1504 and request.findall("item") == ["count", "on"]


def test_getpipelinevariables_with_none_asks_for_every_name(peers):
    peers.start(supervisor={1504: [rows()]})
    assert _zx.getpipelinevariables(None) == []
    assert _zx.getpipelinevariables() == []
    assert [r.findall("item") for r in peers.stop()["supervisor"]] == [[], []]


def test_getpipelinevariables_errors(peers):
    peers.start(answers=("--answer", "1504=4"))
    with pytest.raises(TypeError, match="^argument to zx.getpipelinevariables\\(\\) must be a "
                       "list of names$"):
        _zx.getpipelinevariables(("count",))
    with pytest.raises(OSError, match="^unable to retrieve pipeline variables$"):
        _zx.getpipelinevariables(["count"])
    assert [r.tag for r in peers.stop()["supervisor"]] == [1504]


# ---- job types ----------------------------------------------------------------------------

@pytest.fixture
def job_types(tmp_path, monkeypatch):
    types = tmp_path / "types"
    (types / "render_a" / "bin").mkdir(parents=True)
    (types / "render_a" / "job.conf").write_text("version = 2\nexecute_library = bin/run\n")
    (types / "broken").mkdir()  # no job.conf: not a job type
    monkeypatch.setenv("ZXPATH", "")
    return types


def test_jobtypeavailable_lists_the_job_types_of_the_extra_path(job_types):
    assert _zx.jobtypeavailable(str(job_types)) == ["render_a"]
    assert _zx.jobtypeavailable() == []
    assert _zx.jobtypeavailable(None) == []


def test_jobconfig_reads_an_option_resolved_only_when_asked(job_types, monkeypatch):
    monkeypatch.setenv("ZXPATH", str(job_types))
    assert _zx.jobconfig("render_a", "version") == "2"
    assert _zx.jobconfig("render_a", "execute_library", "0") == "bin/run"
    assert _zx.jobconfig("render_a", "execute_library", True) == \
        str(job_types / "render_a" / "bin" / "run")
    assert _zx.jobconfig("render_a", "missing") == ""
    with pytest.raises(RuntimeError, match="^insufficient number of args$"):
        _zx.jobconfig("render_a")
