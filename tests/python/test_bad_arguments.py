"""Arguments the module cannot carry whole raise before anything is sent, and never act on
another job; every built method called with arguments of the wrong kinds raises or gives a
plain result, never a SystemError, a crash or a result with an error still pending (which the
interpreter turns into SystemError)."""

import pytest

import _zx
from conftest import Farmsim, StandIn, point_at

J = 2  # the job the calls aim at; job 1, which 2**32 + 1 would be cut to, exists too


def agenda(*names):
    return [{"name": n} for n in names]


def submit(**keys):
    job = {"name": "bad", "agenda": agenda("1")}
    job.update(keys)
    return lambda: _zx.submit([job], False)


def case(label, call, error, where=""):
    """One call, the exception it raises and a text its message holds (the key read)."""
    return pytest.param(call, error, where, id=label)


CASES = [
    # Ints outside the range of the field they fill: 32-bit ids, numbers and times.
    case("kill(2**32 + J)", lambda: _zx.kill(2 ** 32 + J), OverflowError, "argument 1"),
    case("remove(2**33 + J)", lambda: _zx.remove(2 ** 33 + J), OverflowError),
    case("retry({}, 2**32 + J)", lambda: _zx.retry({}, 2 ** 32 + J), OverflowError, "argument 2"),
    case("kill({jobids: [2**32 + J]})", lambda: _zx.kill({"jobids": [2 ** 32 + J]}),
         OverflowError, "jobids"),
    case("command(jobids 2**32 + J)",
         lambda: _zx.command({"jobids": [2 ** 32 + J], "action": 207}), OverflowError),
    case("modify(.., 2**32 + J)", lambda: _zx.modify({"priority": 9}, 2 ** 32 + J),
         OverflowError, "argument 2"),
    # Id texts whose numbers the library's id readers would cut to another job's.
    case("modify(.., str(2**32 + J))", lambda: _zx.modify({"priority": 3}, str(2 ** 32 + J)),
         OverflowError, "argument 2: '4294967298'"),
    case("modify(.., 'J.2**32')", lambda: _zx.modify({"priority": 3}, "%d.%d" % (J, 2 ** 32)),
         OverflowError),
    case("command(jobids str(2**32 + J))",
         lambda: _zx.command({"jobids": [str(2 ** 32 + J)], "action": 207}), OverflowError,
         "jobids"),
    case("kill(str(2**32 + J))", lambda: _zx.kill(str(2 ** 32 + J)), OverflowError),
    case("killwork('2**32 + J:1')", lambda: _zx.killwork("%d:1" % (2 ** 32 + J)), OverflowError),
    case("stdout([str(2**32 + J)])", lambda: _zx.stdout([str(2 ** 32 + J)], 0, 10),
         OverflowError),
    case("jobinfo({id: 2**32 + 1})", lambda: _zx.jobinfo({"id": 2 ** 32 + 1}), OverflowError,
         "id: 4294967297 is out of range"),
    case("hist(2**32 + 1)", lambda: _zx.hist(2 ** 32 + 1), OverflowError),
    case("stats(-2**31 - 1)", lambda: _zx.stats(-2 ** 31 - 1), OverflowError),
    case("modify priority 2**32 + 7", lambda: _zx.modify({"priority": 2 ** 32 + 7}, J),
         OverflowError, "priority"),
    case("modify priority 2**63", lambda: _zx.modify({"priority": 2 ** 63}, J), OverflowError,
         "priority"),
    case("modify priority 1e300", lambda: _zx.modify({"priority": 1e300}, J), OverflowError,
         "priority"),
    case("modify priority '9999999999'", lambda: _zx.modify({"priority": "9999999999"}, J),
         OverflowError, "priority"),
    case("submit cpus 2**32 + 2", submit(cpus=2 ** 32 + 2), OverflowError, "cpus"),
    case("submit priority 1e300", submit(priority=1e300), OverflowError, "priority"),
    case("submit timestart 2**40", submit(agenda=[{"name": "1", "timestart": 2 ** 40}]),
         OverflowError, "agenda.timestart"),
    case("jobinfo filter neg 256",
         lambda: _zx.jobinfo({"x": {"name": "id", "neg": 256, "fields": []}}), OverflowError,
         "neg"),
    # Texts a byte string cannot carry whole.
    case("modify name 'a\\0b'", lambda: _zx.modify({"name": "a\x00b"}, J), ValueError,
         "name: embedded null character"),
    case("submit name 'a\\0b'", submit(name="a\x00b"), ValueError, "name"),
    case("submit agenda '1\\x002', '1'", submit(agenda=agenda("1\x002", "1")), ValueError,
         "agenda.name"),
    case("submit package 'a\\0b'", submit(package={"k": "a\x00b"}), ValueError, "package.k"),
    case("kill('1\\0' J)", lambda: _zx.kill("1\x00%d" % J), ValueError, "argument 1"),
    case("submit name lone surrogate", submit(name="\ud800"), UnicodeEncodeError, "in name"),
    case("modify notes lone surrogate", lambda: _zx.modify({"notes": "x\udc80"}, J),
         UnicodeEncodeError, "in notes"),
    # Kinds a field has no reading for.
    case("submit agenda name dict", submit(agenda=[{"name": {"f": 1}}]), TypeError,
         "agenda.name: expected str or int, not dict"),
    case("submit agenda name list", submit(agenda=[{"name": [1]}]), TypeError, "agenda.name"),
    case("submit env value dict", submit(env={"A": {}}), TypeError, "env.A"),
    case("submit env value list", submit(env={"A": ["x"]}), TypeError, "env.A"),
    case("submit env name int", submit(env={1: "x"}), TypeError, "env"),
    case("modify env value int", lambda: _zx.modify({"env": {"A": 5}}, J), TypeError,
         "env.A: expected str, not int"),
    case("submit name int", submit(name=12), TypeError, "name: expected str, not int"),
    case("modify priority 2.5", lambda: _zx.modify({"priority": 2.5}, J), TypeError,
         "priority: expected int or str, not float"),
    case("modify status 5", lambda: _zx.modify({"job": {"status": 5}, "fields": []}, J),
         TypeError, "status"),
    # Arguments of a kind the query or command takes in no place.
    case("jobinfo(5)", lambda: _zx.jobinfo(5), TypeError, "jobinfo() argument 1"),
    case("jobinfo(object())", lambda: _zx.jobinfo(object()), TypeError, "argument 1"),
    case("jobinfo(None)", lambda: _zx.jobinfo(None), TypeError, "argument 1"),
    case("jobinfo(str(J))", lambda: _zx.jobinfo(str(J)), TypeError, "argument 1"),
    case("jobinfo(['id'], 5)", lambda: _zx.jobinfo(["id"], J), TypeError, "argument 2"),
    case("jobinfo(['id'], {}, 5)", lambda: _zx.jobinfo(["id"], {}, J), TypeError, "argument 3"),
    case("hostinfo(5)", lambda: _zx.hostinfo(5), TypeError, "hostinfo() argument 1"),
    case("joborder(5)", lambda: _zx.joborder(5), TypeError),
]


@pytest.fixture(scope="module")
def still_farm():
    """A farm without workers, so nothing moves on its own; started once for the table."""
    farm = Farmsim("--workers", "0")
    farm.seeded = False
    yield farm
    farm.stop()


@pytest.fixture
def farm(still_farm, farm_root):
    """The farm of the table, holding jobs 1 and 2."""
    still_farm.point(farm_root)
    if not still_farm.seeded:
        jobs = _zx.submit([{"name": "one", "agenda": agenda("1", "2")},
                           {"name": "two", "priority": 40, "agenda": agenda("1")}], False)
        assert [j["id"] for j in jobs] == [1, J]
        still_farm.seeded = True


@pytest.mark.parametrize("call,error,where", CASES)
def test_a_value_the_farm_cannot_carry_raises_and_leaves_the_farm_as_it_was(
        farm, call, error, where):
    before = _zx.jobinfo()
    with pytest.raises(error) as raised:
        call()
    assert where in str(raised.value)
    assert _zx.jobinfo() == before
    assert [h["comment"] for h in _zx.hist(str(J))] == ["job submitted (%s)" % before[1]["user"]]


def test_no_such_value_is_sent(standin):
    for case in CASES:
        call, error, _ = case.values
        with pytest.raises(error):
            call()
    assert standin.stop() == []


@pytest.fixture(scope="module")
def any_peer():
    """One stand-in supervisor for every method of the last test."""
    supe = StandIn()
    yield supe
    supe.stop()


# Methods that wait for a peer without a limit, or may end the process: not called here.
NOT_CALLED = {"_init_assign", "requestwork", "reportwork", "reportjob", "waitfor"}

BAD = [
    (),
    (None,),
    (1.5,),
    (2 ** 70,),
    ("\ud800",),
    ("a\x00b",),
    (b"bytes",),
    ({"a": object()},),
    ([object(), None],),
    ({"name": "\ud800", "env": {"A": None}},),
    (object(), object(), object()),
    ("x", 2 ** 70, -1.0, None, [], {}, (), set()),
]


def built_methods():
    return [name for name in vars(_zx) if callable(getattr(_zx, name))
            and name not in NOT_CALLED]


@pytest.mark.parametrize("name", built_methods())
def test_bad_arguments_never_leave_an_error_behind(name, any_peer, farm_root):
    point_at(farm_root, any_peer.port)
    method = getattr(_zx, name)
    for args in BAD:
        try:
            method(*args)
        except SystemError as e:  # a result returned with an error set
            pytest.fail("%s%r: %s" % (name, args, e))
        except (TypeError, RuntimeError, OSError, OverflowError, ValueError):
            pass
