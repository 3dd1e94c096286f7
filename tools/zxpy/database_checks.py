#!/usr/bin/env python3
"""Stand-in of the farm's database check script: database_checks.py OPERATION.

Checks or mends the farm database (schema kiln of the database "ebz") as the operation's name
says, prints what it found and what it changed, and exits 0; an unknown operation is named, with
the known ones, and the exit code is 2; a database that cannot be reached exits 1.

The database is reached as the application reaches it: on the supervisor's host (ZX_SUPERVISOR,
else localhost), port EBZ_FARM_DB_PORT (50055), role EBZ_FARM_DB_USER ("kiln") with the password
in EBZ_FARM_DB_PASSWORD_FILE when only its owner may read that file, else libpq's own password
and service files. Mending needs the role kiln_admin. The statements are fixed texts run by psql;
nothing from outside goes into them."""

import os
import stat
import subprocess
import sys

RUNNING = 336
REGISTERING = 265
KILLED = 48
ACTIVE_BIT = 256
FARM_EPOCH = 946702800  # the farm's zero time in Unix seconds
ZERO_MAC = "00:00:00:00:00:00"


class DatabaseError(Exception):
    pass


def _password():
    path = os.environ.get("EBZ_FARM_DB_PASSWORD_FILE", "")
    if not path:
        return None
    try:
        info = os.stat(path)
        if info.st_uid != os.getuid() or info.st_mode & (stat.S_IRWXG | stat.S_IRWXO):
            return None
        with open(path, encoding="utf-8") as f:
            return f.readline().rstrip("\r\n") or None
    except OSError:
        return None


def _environment():
    env = dict(os.environ)
    env.update({
        "PGHOST": os.environ.get("ZX_SUPERVISOR") or "localhost",
        "PGPORT": os.environ.get("EBZ_FARM_DB_PORT") or "50055",
        "PGUSER": os.environ.get("EBZ_FARM_DB_USER") or "kiln",
        "PGDATABASE": "ebz",
        "PGCONNECT_TIMEOUT": "5",
    })
    password = _password()
    if password is not None:
        env["PGPASSWORD"] = password
    return env


def rows(sql):
    """The rows of one statement, each a list of texts."""
    done = subprocess.run(
        ["psql", "-X", "-q", "-A", "-t", "-F", "\t", "-v", "ON_ERROR_STOP=1", "-c", sql],
        env=_environment(), capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise DatabaseError(done.stderr.strip() or "psql exited with %d" % done.returncode)
    return [line.split("\t") for line in done.stdout.splitlines() if line]


def report(operation, what, found, action=None):
    """Prints the operation's findings: one line per row, then the count."""
    print("%s: %s" % (operation, what))
    for row in found:
        print("  " + " ".join(row))
    if action:
        print("%s: %d found, %d %s" % (operation, len(found), len(found), action))
    else:
        print("%s: %d found" % (operation, len(found)))


def ghost_workers():
    found = rows(
        "update kiln.subjob set status = %d where status & %d <> 0 and address not in "
        "(select address from kiln.host) returning 'instance', jobid || '.' || id, "
        "'on worker address', address" % (KILLED, ACTIVE_BIT))
    found += rows(
        "delete from kiln.resource where address not in (select address from kiln.host) "
        "returning 'resource', name, 'of job', jobid, 'on worker address', address")
    report("ghost-workers", "references to workers that are not on the farm", found, "cleared")


def ghost_jobs():
    found = []
    for table, what in (("work", "work"), ("subjob", "instance")):
        found += rows(
            "delete from kiln.%s where jobid not in (select id from kiln.job) "
            "returning '%s', jobid || '.' || id" % (table, what))
    found += rows(
        "delete from kiln.resource where jobid not in (select id from kiln.job) "
        "returning 'resource', name, 'of job', jobid")
    report("ghost-jobs", "references to jobs that are not on the farm", found, "cleared")


def running_work():
    found = rows(
        "select 'job', j.id, 'status', j.status, 'work', count(distinct w.id), "
        "'instances', count(distinct s.id) from kiln.job j "
        "left join kiln.work w on w.jobid = j.id and w.status & %(a)d <> 0 "
        "left join kiln.subjob s on s.jobid = j.id and s.status & %(a)d <> 0 "
        "where j.status & %(a)d = 0 group by j.id, j.status "
        "having count(w.id) + count(s.id) > 0 order by j.id" % {"a": ACTIVE_BIT})
    report("running-work", "inactive jobs with running work or instances", found)


def registering_jobs():
    found = rows(
        "select 'job', id, 'registering since farm time', lastupdate from kiln.job "
        "where status = %d and lastupdate < extract(epoch from now())::integer - %d - 3600 "
        "order by id" % (REGISTERING, FARM_EPOCH))
    report("registering-jobs", "jobs registering for longer than an hour", found)


def all_zero_mac():
    found = rows(
        "delete from kiln.host where macaddress = '%s' returning 'worker', name" % ZERO_MAC)
    report("all-zero-mac", "workers with the MAC address %s" % ZERO_MAC, found, "removed")


def global_resources():
    found = rows(
        "delete from kiln.resource where jobid not in (select id from kiln.job) "
        "or address not in (select address from kiln.host) "
        "returning 'resource', name, 'of job', jobid, 'on worker address', address")
    report("global-resources", "global resources held for jobs or workers that are gone",
           found, "released")


def job_missing():
    found = rows(
        "select 'job', j.id, 'has no work' from kiln.job j "
        "where not exists (select 1 from kiln.work w where w.jobid = j.id) "
        "union all "
        "select 'job', j.id, 'runs without instances' from kiln.job j where j.status = %d "
        "and not exists (select 1 from kiln.subjob s where s.jobid = j.id and s.status = %d) "
        "order by 2" % (RUNNING, RUNNING))
    report("job-missing", "jobs missing their work or instances", found)


OPERATIONS = {
    "ghost-workers": ghost_workers,
    "ghost-jobs": ghost_jobs,
    "running-work": running_work,
    "registering-jobs": registering_jobs,
    "all-zero-mac": all_zero_mac,
    "global-resources": global_resources,
    "job-missing": job_missing,
}


def main(argv):
    known = ["all"] + list(OPERATIONS)
    if len(argv) != 2 or argv[1] not in known:
        given = argv[1] if len(argv) > 1 else ""
        print("unknown operation '%s'; the operations are: %s" % (given, ", ".join(known)),
              flush=True)
        return 2
    chosen = list(OPERATIONS.values()) if argv[1] == "all" else [OPERATIONS[argv[1]]]
    try:
        for operation in chosen:
            operation()
            sys.stdout.flush()
    except DatabaseError as e:
        print("the farm database could not be checked: %s" % e, flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
