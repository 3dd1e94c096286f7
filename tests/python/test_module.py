"""The module file, its names, constants and method table."""

import os
import subprocess
import sys

import pytest

import _zx
from conftest import MODULE_DIR, VERSIONED

# Every method of the table, in table order, with its docstring.
METHODS = [
    ("_init_assign", ""), ("jobinfo", ""), ("hostinfo", ""), ("workerlock", ""),
    ("joborder", ""), ("hostorder", ""), ("bannedworkers", ""), ("jobtagvalues", ""),
    ("hist", ""), ("stats", ""), ("stderr", ""), ("stdout", ""), ("killwork", ""),
    ("retirework", ""), ("blockwork", ""), ("unblockwork", ""), ("retrywork", ""),
    ("requeuework", ""), ("modify", ""), ("kill", ""), ("top", ""), ("bottom", ""),
    ("migrate", ""), ("remove", ""), ("interrupt", ""), ("block", ""), ("unblock", ""),
    ("preempt", ""), ("retry", ""), ("requeue", ""), ("reset", ""), ("suspend", ""),
    ("resume", ""), ("retire", ""), ("shove", ""), ("command", ""), ("submit", ""),
    ("archivejob", ""), ("recoverjob", ""), ("rangesplit", ""), ("rangechunk", ""),
    ("waitfor", ""), ("trigger", ""), ("CONST", ""),
    ("updatepassword", "Update the user's system password with Kiln"),
    ("checkpassword", "Check if user has a valid password registered with Kiln"),
    ("_assignment", ""), ("_setjob", ""), ("requestwork", ""), ("reportwork", ""),
    ("reportjob", ""), ("workerpathmap", "Returns this worker's pathmap"), ("jobobj", ""),
    ("subjobobj", ""), ("jobid", ""), ("subid", ""), ("version", ""),
    ("jobtypeavailable", ""), ("jobconfig", ""),
    ("convertpath", "Convert the input path to the local path"),
    ("updateresource", "Update used/total counts for a dynamic global license resource"),
    ("getresources", "Get dict of all global and license resources"),
    ("setsupervisor", "Set the Kiln supervisor hostname or ipaddress"),
    ("getsupervisor", "Get the Kiln supervisor hostname or ipaddress"),
    ("settimeout", "Set the client timeout value (milliseconds)"),
    ("gettimeout", "Get the client timeout value (milliseconds)"),
    ("setlogpath", "Set the Kiln client logpath"),
    ("getlogpath", "Get the Kiln client logpath"),
    ("error", "Current error"),
    ("ping", "Ping the Kiln supervisor"),
    ("workerping", "Ping a specific worker"),
    ("hostping", "Ping a specific host on a sepecified port"),
    ("currenttime", "Current time (timestamp) of the supervisor"),
    ("supervisorconfig", "Gets the config for the Supervisor"),
    ("workerconfig", "Gets the config for the specified Worker"),
    ("localconfig", "Gets the config for the local machine"),
    ("encryptpassword", "Take a string and return an encrypted password string"),
    ("isadmin", "Return True if user is a Kiln admin"),
    ("configDictToStr", "Determines the conf string based on the passed in dict and str template"),
    ("configStrToDict", "Determines the conf dict based on the passed in string"),
    ("packageStrToDict",
     "Internal function. Take the raw MySQL job package string and convert it to a python dict"),
    ("getusers", "Get the user permissions"),
    ("setusers", "Set an individual user permissions"),
    ("admincommandstr", "Send the zxadmin command string to the supervisor"),
    ("admincommand", "Send the zxadmin command to the supervisor"),
    ("updateworkerresources", "Update used/total counts of worker resources"),
    ("updateworkerproperties", "Update value of worker properties"),
    ("deleteworkerresources", "Delete specified worker resources"),
    ("deleteworkerproperties", "Delete specified worker properties"),
    ("getpreferences", "get central preferences specified by path"),
    ("setpreference", "set a single central preference, specified by path"),
    ("deletepreference", "delete a single central preference"),
    ("getpipelinevariables", "get the KilnUI pipeline (system wide) variables"),
]

# Methods whose families are not built yet. Each family removes its names when it lands.
EXPECTED_MISSING = set()

CONSTANTS = [
    ("ZX_API_BINARY", 1),
    ("ZX_API_XML", 2),
    ("ZX_TIME_EPOCH_OFFSET", 946702800),
    ("ZX_REVERSE", 1),
    ("ZX_CLIENT_DEFAULT_CONF", "/etc/zx.conf"),
    ("ZX_SUPERVISOR_CONFIG_DEFAULT_WORKER_CONFIGFILE", "/etc/zxwrk.conf"),
    ("ZX_SUPERVISOR_CONFIG_DEFAULT_LOGPATH", "/var/spool/kiln"),
    ("ZX_WORKER_CONFIG_DEFAULT_LOGFILE", "/var/log/workerlog"),
    ("ZX_SUPERVISOR_CONFIG_DEFAULT_LOGFILE", "/var/log/supelog"),
]


def run_python(code):
    """Runs code in a fresh /usr/bin/python3 beside the built module; returns its stdout."""
    env = dict(os.environ, PYTHONPATH=MODULE_DIR)
    out = subprocess.run(["/usr/bin/python3", "-c", code], env=env, capture_output=True,
                         text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    return out.stdout.strip()


def test_the_table_lists_93_methods():
    assert len(METHODS) == 93
    assert len({name for name, _ in METHODS}) == 93
    assert EXPECTED_MISSING <= {name for name, _ in METHODS}


def test_methods_are_the_table_less_the_families_not_built_yet_in_table_order():
    # The table's empty docstrings read as None: this interpreter shows an empty one so.
    built = [(name, doc or None) for name, doc in METHODS if name not in EXPECTED_MISSING]
    functions = [(name, getattr(_zx, name).__doc__) for name in vars(_zx)
                 if callable(getattr(_zx, name))]
    assert functions == built


def test_docstrings_of_the_table():
    assert _zx.version.__doc__ is None  # the empty text of the table
    assert _zx.error.__doc__ == "Current error"


def test_constants_in_order_with_their_values():
    names = [n for n in vars(_zx) if n.startswith("ZX_")]
    assert names == [n for n, _ in CONSTANTS]
    for name, value in CONSTANTS:
        assert getattr(_zx, name) == value
        assert type(getattr(_zx, name)) is type(value)


def test_both_file_names_import_and_share_one_library():
    out = run_python(
        "import _zx, %s as v\n"
        "print(v.__name__, v.ZX_API_XML, v.__file__.endswith('%s.so'))\n"
        "_zx.setsupervisor('shared-host') if hasattr(_zx, 'setsupervisor') else None\n"
        "print(v.getsupervisor() if hasattr(v, 'getsupervisor') else 'shared-host')"
        % (VERSIONED, VERSIONED))
    # The first name given in a process holds for every later module of the file.
    assert out.splitlines() == ["_zx 2 True", "shared-host"]


def test_the_versioned_name_alone_names_the_module_after_itself():
    out = run_python("import %s as v; print(v.__name__, len(v.ZX_CLIENT_DEFAULT_CONF))"
                     % VERSIONED)
    assert out == "%s 12" % VERSIONED


def test_every_entry_point_is_exported_and_no_python_library_is_linked():
    path = os.path.join(MODULE_DIR, "_zx.so")
    symbols = subprocess.run(["nm", "-D", "--defined-only", path], capture_output=True,
                             text=True, check=True).stdout.split()
    expected = ["PyInit__zx"] + ["PyInit__zx%s" % v for v in
                                ("22", "23", "24", "25", "26", "27", "36", "37", "38", "39",
                                 "310", "311", "312", "313", "314")] + ["init_zxModule"]
    for name in expected:
        assert name in symbols
    needed = subprocess.run(["readelf", "-d", path], capture_output=True, text=True,
                            check=True).stdout
    assert "libpython" not in needed
    undefined = subprocess.run(["nm", "-D", "--undefined-only", path], capture_output=True,
                               text=True, check=True).stdout
    assert "PyModule_Create2" in undefined
