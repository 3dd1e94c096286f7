"""Stand-in of the farm's companion module zxUtils: service control is recorded, never carried
out, and no command runs. `calls` holds (function name, arguments) in order; `services` the
state the recorded calls left (keys "running", "autostart" and "startupitem", sets of names)."""

calls = []
services = {"running": set(), "autostart": set(), "startupitem": set()}


def _record(name, *args):
    calls.append((name, args))


def reset():
    """Forgets the recorded calls and the service state."""
    del calls[:]
    for names in services.values():
        names.clear()


def os_system_io(command):
    """(exit code, standard output) of a command line: the count of recorded running services
    that the line names, as the process listings of the service checks give it."""
    _record("os_system_io", command)
    words = command.replace("|", " ").split()
    count = len([name for name in services["running"] if name in words])
    return (0, "%d\n" % count)


def isServiceAutostart(name):
    _record("isServiceAutostart", name)
    return name in services["autostart"]


def startService(name):
    _record("startService", name)
    services["running"].add(name)
    return True


def stopService_OSX(name, label):
    _record("stopService_OSX", name, label)
    services["running"].discard(name)
    return True


def _switch(kind, name, on):
    (services[kind].add if on else services[kind].discard)(name)
    return True


def serviceAutostart(name, on):
    _record("serviceAutostart", name, on)
    return _switch("autostart", name, on)


def startupItemAutostart(name, on):
    _record("startupItemAutostart", name, on)
    return _switch("startupitem", name, on)
