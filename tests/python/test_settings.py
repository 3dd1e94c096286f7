"""Settings methods: supervisor, time-out, client log path, version and last error."""

import socket
import threading

import pytest

import _zx
from conftest import seams, write_config


def test_version_ignores_any_arguments():
    assert _zx.version() == "8.1-0"
    assert _zx.version(1, "two") == "8.1-0"


def test_supervisor_is_kept_as_given():
    _zx.setsupervisor("render-supe.example")
    assert _zx.getsupervisor() == "render-supe.example"
    _zx.setsupervisor("")
    assert _zx.getsupervisor() == ""


def test_timeout_falls_back_to_the_configured_one(farm_root):
    write_config(farm_root, client_timeout=4321)
    _zx.settimeout(1500)
    assert _zx.gettimeout() == 1500
    for stored in (0, -5):
        _zx.settimeout(stored)
        assert _zx.gettimeout() == 4321


def test_timeout_default_without_configuration():
    _zx.settimeout(0)
    assert _zx.gettimeout() == 600000


def test_a_wait_that_runs_out_says_so_on_standard_error(farm_root, capfd):
    # Discovery on a port that takes the broadcasts and never answers.
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as quiet:
        quiet.bind(("127.0.0.1", 0))
        seams.zxpy_seam_ports(quiet.getsockname()[1], 0, 0)
        write_config(farm_root, zx_domain="farm")
        _zx.settimeout(120)
        capfd.readouterr()
        with pytest.raises(RuntimeError, match="select read timeout"):
            _zx.jobinfo()
    lines = capfd.readouterr().err.splitlines()
    waits = [line for line in lines if line.startswith("checkpoint(): select() timed out")]
    assert waits, lines
    assert all(line.startswith("checkpoint(): select() timed out: ") for line in waits)


def test_logpath_falls_back_to_the_configured_one(farm_root):
    write_config(farm_root, client_logpath="/farm/logs")
    _zx.setlogpath("USE_SUPERVISOR")
    assert _zx.getlogpath() == "USE_SUPERVISOR"
    _zx.setlogpath("")
    assert _zx.getlogpath() == "/farm/logs"


@pytest.mark.parametrize("name,value", [
    ("ZX_COMMAND_KILL_JOB", 207),
    ("ZX_COMMAND_REMOVE_JOB", 201),
    ("ZX_COMMAND_RETIRE_WORK", 615),
    ("ZX_ADMIN_ORDER_ACTION_REVERIFY_WORKERS", 12),
    ("ZX_ADMIN_ORDER_ACTION_MANAGE_GROUP", 4),
    ("ZX_REVERSE", 1),
    ("zx_command_kill_job", 0),  # names are compared with their case
    ("ZX_COMMAND_KILL_JOB ", 0),
    ("ZX_TIME_EPOCH_OFFSET", 0),  # a module constant, not a named request constant
    ("", 0),
])
def test_named_constants(name, value):
    assert _zx.CONST(name) == value
    assert type(_zx.CONST(name)) is int


def test_named_constant_of_a_text_with_a_nul_byte_or_a_non_text_raises_type_error():
    for bad in ((), (207,), (None,), ("ZX_COMMAND_KILL_JOB\0",), ("a", "b")):
        with pytest.raises((TypeError, ValueError)):
            _zx.CONST(*bad)


def test_error_before_any_failed_request_is_none():
    assert _zx.error() == "none"


@pytest.mark.parametrize("method,args", [
    ("settimeout", ("100",)),
    ("settimeout", ()),
    ("settimeout", (1.5,)),
    ("setsupervisor", (5,)),
    ("setsupervisor", ()),
    ("setsupervisor", (None,)),
    ("setlogpath", (b"/x",)),
    ("setlogpath", ("a", "b")),
])
def test_wrong_arguments_raise_type_error_and_change_nothing(method, args):
    _zx.settimeout(700)
    _zx.setsupervisor("kept")
    _zx.setlogpath("/kept")
    with pytest.raises(TypeError):
        getattr(_zx, method)(*args)
    assert _zx.gettimeout() == 700
    assert _zx.getsupervisor() == "kept"
    assert _zx.getlogpath() == "/kept"


def test_settings_from_many_threads_while_the_lock_is_released():
    errors = []

    def worker(n):
        try:
            for i in range(200):
                _zx.settimeout(1000 + n)
                assert _zx.gettimeout() > 0
                _zx.setsupervisor("host%d" % n)
                assert _zx.getsupervisor().startswith("host")
                assert _zx.version() == "8.1-0"
        except Exception as e:  # noqa: BLE001 - reported below
            errors.append(e)

    threads = [threading.Thread(target=worker, args=(n,)) for n in range(6)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors == []
