"""Fixtures of the pytest runs of the module _zx from the build tree.

The module is imported from ZXPY_DIR with RTLD_GLOBAL so that the test seams library
(ZXPY_SEAMS) reaches the module's own copy of the client library through ctypes. Every test
runs with the built-in file paths ("/etc/zx.conf", "/tmp" ...) under a temporary folder, so no
test reads or writes the machine's own files. Farm peers: the supervisor stand-in (`standin`),
which records what it is sent, and the farm simulator (`farmsim`).
"""

import ctypes
import os
import select
import signal
import subprocess
import sys
import threading

import pytest

MODULE_DIR = os.environ.get("ZXPY_DIR", "")
VERSIONED = os.environ.get("ZXPY_VERSIONED", "_zx311")
STANDIN = os.environ.get("ZXPY_STANDIN", "")
FARMSIM = os.environ.get("ZXPY_FARMSIM", "")

if MODULE_DIR and MODULE_DIR not in sys.path:
    sys.path.insert(0, MODULE_DIR)
sys.setdlopenflags(sys.getdlopenflags() | os.RTLD_GLOBAL)
import _zx  # noqa: E402

seams = ctypes.CDLL(os.environ["ZXPY_SEAMS"])
seams.zxpy_seam_defaults_root.argtypes = [ctypes.c_char_p]
seams.zxpy_seam_ports.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_int]


def write_config(root, **options):
    """Writes <root>/etc/zx.conf with the given options."""
    etc = os.path.join(root, "etc")
    os.makedirs(etc, exist_ok=True)
    with open(os.path.join(etc, "zx.conf"), "w") as f:
        for key, value in options.items():
            f.write("%s = %s\n" % (key, value))


def point_at(root, port, sub_port=0, worker_port=0):
    """Points the module's client library at a supervisor on 127.0.0.1 (with its sub-port and
    worker port where given)."""
    seams.zxpy_seam_ports(port, sub_port, worker_port)
    write_config(root, supervisor_host="127.0.0.1", supervisor_port=port)
    if hasattr(_zx, "setsupervisor"):
        _zx.setsupervisor("127.0.0.1")


@pytest.fixture(autouse=True)
def farm_root(tmp_path, monkeypatch):
    """A folder of the test's own in place of the machine's configuration and cache files."""
    root = str(tmp_path)
    os.makedirs(os.path.join(root, "tmp"), exist_ok=True)
    write_config(root)
    for name in ("ZX_SUPERVISOR", "ZX_DOMAIN", "ZX_DIR"):
        monkeypatch.delenv(name, raising=False)
    seams.zxpy_seam_defaults_root(root.encode())
    seams.zxpy_seam_local()
    saved = (_zx.getsupervisor(), None) if hasattr(_zx, "getsupervisor") else None
    yield root
    seams.zxpy_seam_reset()
    if hasattr(_zx, "setsupervisor"):
        _zx.setsupervisor(saved[0] if saved else "")
    if hasattr(_zx, "settimeout"):
        _zx.settimeout(0)
    if hasattr(_zx, "setlogpath"):
        _zx.setlogpath("")


class StandIn:
    """The supervisor stand-in program on 127.0.0.1; records one line per request."""

    def __init__(self, *options):
        self.proc = subprocess.Popen([STANDIN, "--address", "127.0.0.1", *options],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline().split()
        assert line and line[0] == "port", "stand-in did not start"
        self.port = int(line[1])
        # Read as they come, so that a long-lived stand-in never stalls on a full pipe.
        self._lines = []
        self._reader = threading.Thread(target=lambda: self._lines.extend(self.proc.stdout),
                                        daemon=True)
        self._reader.start()

    def stop(self):
        """Stops the stand-in and returns its request lines ("tcp TAG CONTENTTYPE USER DOMAIN")."""
        self.proc.stdin.close()
        self.proc.wait(timeout=10)
        self._reader.join(timeout=10)
        return [line.split() for line in self._lines]


@pytest.fixture
def standin(farm_root):
    """A stand-in supervisor that the client library talks to."""
    supe = StandIn()
    point_at(farm_root, supe.port)
    yield supe
    if supe.proc.poll() is None:
        supe.stop()


class Farmsim:
    """The simulator program on free loopback ports."""

    def __init__(self, *options):
        self.proc = subprocess.Popen(
            [FARMSIM, "--port", "0", "--sub-port", "0", "--worker-port", "0", *options],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        ready, _, _ = select.select([self.proc.stdout], [], [], 60)
        line = self.proc.stdout.readline() if ready else ""
        if not line.startswith("farmsim ready"):
            self.proc.kill()
            pytest.fail("farmsim did not start: %r %s" % (line, self.proc.stderr.read()))
        fields = dict(f.split("=", 1) for f in line.split()[2:])
        self.port, self.sub_port = int(fields["port"]), int(fields["sub-port"])
        self.worker_port = int(fields["worker-port"])

    def point(self, root):
        """Points the module at this farm."""
        point_at(root, self.port, self.sub_port, self.worker_port)

    def stop(self):
        """Stops the program; it must still have been running."""
        assert self.proc.poll() is None, "farmsim stopped on its own"
        self.proc.send_signal(signal.SIGTERM)
        out, _ = self.proc.communicate(timeout=30)
        assert self.proc.returncode == 0
        assert "farmsim stopped" in out


@pytest.fixture
def farmsim(farm_root):
    """Starts farmsim with the given options and points the module at it."""
    started = []

    def start(*options):
        farm = Farmsim(*options)
        started.append(farm)
        farm.point(farm_root)
        return farm

    yield start
    for farm in started:
        farm.stop()
