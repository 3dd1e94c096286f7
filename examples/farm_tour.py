#!/usr/bin/python3
"""A short tour of a render farm through the Python module _zx.

It lists the workers and the jobs, submits a job and follows it to completion, retries a frame
that failed, kills a second job and prints the history of the first. `./kiln run` starts a
simulated farm (build/tools/farmsim/farmsim) and runs this against it; it works as well against
any farm whose supervisor answers at --supervisor.

Exit status: 0 when the farm did what was asked, 1 when it did not answer or a step did not
come about in time, 130 when interrupted.
"""

import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


class TourError(Exception):
    pass


def load_module(folder):
    """Imports _zx from the build tree (ZXPY_DIR, or build/python beside this folder)."""
    folder = folder or os.environ.get("ZXPY_DIR") or os.path.join(HERE, "..", "build", "python")
    if folder not in sys.path:
        sys.path.insert(0, folder)
    try:
        import _zx
    except ImportError as e:
        sys.exit("farm_tour: cannot import _zx from %s (%s); build it with ./kiln build" %
                 (folder, e))
    return _zx


def slots_of(host):
    """(busy, all) processor slots of a worker, from its "host.processors=B/A" resource."""
    for resource in host.get("resources", "").split(","):
        name, _, value = resource.partition("=")
        if name == "host.processors" and "/" in value:
            used, total = value.split("/", 1)
            if used.isdigit() and total.isdigit():
                return int(used), int(total)
    return len(host.get("subjobs", [])), 0


class Tour:
    def __init__(self, zx, options):
        self.zx = zx
        self.poll = options.poll
        self.deadline = time.monotonic() + options.timeout
        self.frames = options.frames
        self.tty = sys.stdout.isatty()

    # ---- helpers

    def say(self, text=""):
        print(text, flush=True)

    def section(self, title):
        self.say()
        self.say(title)

    def wait_until(self, what, test):
        """Polls test() until it gives something true; that value."""
        while True:
            got = test()
            if got:
                return got
            if time.monotonic() > self.deadline:
                raise TourError("gave up waiting for %s" % what)
            time.sleep(self.poll)

    def job(self, jobid):
        """The job with its agenda items."""
        jobs = self.zx.jobinfo({"id": jobid})
        if len(jobs) != 1:
            raise TourError("job %d is not on the farm" % jobid)
        return jobs[0]

    def frames_in(self, job, status):
        return [w["name"] for w in job["agenda"] if w["status"] == status]

    def progress(self, job):
        """One line of the job's tally; rewritten in place on a terminal."""
        tally, total = job["todotally"], len(job["agenda"])
        done = tally["complete"]
        width = 24
        bar = "#" * (done * width // max(total, 1))
        line = "   [%-*s] %3d/%d complete  %2d running  %2d failed" % (
            width, bar, done, total, tally["running"], tally["failed"])
        return line

    def follow(self, jobid, frames=None):
        """Shows a progress line until the job (or just the named frames) has nothing left to
        run; the job then."""
        last = None
        while True:
            job = self.job(jobid)
            line = self.progress(job)
            if line != last:
                if self.tty:
                    sys.stdout.write("\r" + line)
                    sys.stdout.flush()
                else:
                    self.say(line)
                last = line
            items = [w for w in job["agenda"] if frames is None or w["name"] in frames]
            if all(w["status"] not in ("pending", "running") for w in items):
                if self.tty:
                    self.say()
                return job
            if time.monotonic() > self.deadline:
                if self.tty:
                    self.say()
                raise TourError("gave up waiting for job %d" % jobid)
            time.sleep(self.poll)

    def submit(self, name, frames, cpus):
        agenda = [{"name": str(f)} for f in range(1, frames + 1)]
        got = self.zx.submit([{"name": name, "cpus": cpus, "agenda": agenda}], False)
        if not got:
            raise TourError("the supervisor took no job: %s" % self.zx.error())
        return got[0]["id"]

    def retry(self, jobid, frames):
        ids = ["%d:%s" % (jobid, f) for f in frames]
        took = self.zx.retrywork(*ids)
        if sorted(took) != sorted(ids):
            raise TourError("retry of %s answered %s" % (", ".join(ids), took))

    # ---- the tour

    def workers(self):
        self.section("1. Workers")
        hosts = self.zx.hostinfo()
        if not hosts:
            raise TourError("no supervisor answered at %s (is a farm running?)" %
                            (self.zx.getsupervisor() or "the configured address"))
        slots = [slots_of(h) for h in hosts]
        self.say("   %d workers, %d of their %d slots busy" %
                 (len(hosts), sum(s[0] for s in slots), sum(s[1] for s in slots)))
        for h, (used, total) in list(zip(hosts, slots))[:4]:
            self.say("   %-10s %-12s %-8s %d/%d slots busy" % (h["name"], h["address"], h["state"],
                                                             used, total))
        if len(hosts) > 4:
            self.say("   ... and %d more" % (len(hosts) - 4))

    def jobs(self):
        self.section("2. Jobs on the farm")
        for j in self.zx.jobinfo(["id", "name", "status", "todotally"])[:6]:
            t = j["todotally"]
            self.say("   %4d  %-9s %3d/%-3d %s" % (j["id"], j["status"], t["complete"],
                                                  sum(t.values()), j["name"]))

    def render(self):
        self.section("3. Submitting a job of %d frames, 4 at a time" % self.frames)
        jobid = self.submit("tour render", self.frames, 4)
        self.say("   submitted job %d \"tour render\"" % jobid)
        self.section("4. Following job %d" % jobid)
        job = self.follow(jobid)
        failed = self.frames_in(job, "failed")
        self.say("   job %d ran every frame: %d complete, %d failed" %
                 (jobid, job["todotally"]["complete"], len(failed)))
        return jobid, failed

    def retry_failed(self, jobid, failed):
        """Retries the tour job's failed frames until it completes; when none of them failed,
        a failed frame of another job stands in. The job and the first frame retried, or None
        when no frame on the farm failed at all."""
        self.section("5. Retrying failed frames")
        if not failed:
            jobid, failed = self.wait_until("a failed frame somewhere on the farm",
                                            lambda: self.failed_elsewhere(jobid))
            if not failed:
                self.say("   no frame failed on the farm this time: nothing to retry")
                return None
            self.say("   no frame of the tour's job failed; frame %s of job %d did" %
                     (failed[0], jobid))
        first = failed[0]
        retried = set(failed)
        for _ in range(10):
            self.say("   retrying frame%s %s of job %d" %
                     ("s" if len(failed) > 1 else "", ", ".join(failed), jobid))
            self.retry(jobid, failed)
            job = self.follow(jobid, failed)
            failed = [f for f in self.frames_in(job, "failed") if f in retried]
            if not failed:
                break
        if failed:
            raise TourError("frames %s of job %d kept failing" % (", ".join(failed), jobid))
        self.say("   job %d now reads \"%s\"" % (jobid, job["status"]))
        return jobid, first

    def failed_elsewhere(self, tour_job):
        """(job, [frame]) of a failed frame of another job; (None, []) when none failed and
        nothing runs any more; None while that may still change."""
        active = False
        for j in self.zx.jobinfo({"status": ["running", "pending", "failed"]}):
            if j["id"] == tour_job:
                continue
            failed = self.frames_in(j, "failed")
            if failed:
                return j["id"], failed[:1]
            active = active or j["status"] in ("running", "pending")
        return None if active else (None, [])

    def kill(self):
        self.section("6. Killing a job")
        jobid = self.submit("tour doomed", 60, 4)
        self.wait_until("job %d to start" % jobid,
                        lambda: self.job(jobid)["todotally"]["running"] > 0)
        job = self.job(jobid)
        self.say("   job %d \"tour doomed\": %d of its %d frames running; killing it" %
                 (jobid, job["todotally"]["running"], len(job["agenda"])))
        if self.zx.kill(jobid) != [str(jobid)]:
            raise TourError("the supervisor did not take the kill of job %d" % jobid)
        job = self.job(jobid)
        if job["status"] != "killed":
            raise TourError("killed job %d reads \"%s\"" % (jobid, job["status"]))
        self.say("   job %d reads \"killed\": %d complete, %d killed" %
                 (jobid, job["todotally"]["complete"], job["todotally"]["killed"]))

    def history(self, jobid, frame):
        """The job's own events and those of one frame."""
        events = self.zx.hist(str(jobid))
        shown = [e for e in events if (not e["workid"] and e["subid"] < 0) or
                 e["workid"] == frame]
        self.section("7. History of job %d: %d events; the job's own and frame %s's" %
                 (jobid, len(events), frame))
        for e in shown:
            what = ("frame %s: " % e["workid"]) if e["workid"] else ""
            self.say("   %s  %s%s" % (e["stamp"].split()[-1], what, e["comment"]))

    def run(self):
        self.say("Farm tour, supervisor %s" % (self.zx.getsupervisor() or "from zx.conf"))
        self.workers()
        self.jobs()
        jobid, failed = self.render()
        retried = self.retry_failed(jobid, failed)
        self.kill()
        self.history(*(retried if retried and retried[0] == jobid else (jobid, "1")))
        self.say()
        self.say("Tour complete.")


def main(argv=None):
    parser = argparse.ArgumentParser(description="A tour of a render farm through _zx.")
    parser.add_argument("--supervisor", default=os.environ.get("ZX_SUPERVISOR", "127.0.0.1"),
                        help="supervisor host (ZX_SUPERVISOR, else 127.0.0.1)")
    parser.add_argument("--module-dir", help="folder of the built _zx module")
    parser.add_argument("--frames", type=int, default=12, help="frames of the tour's job (12)")
    parser.add_argument("--poll", type=float, default=0.25, help="seconds between looks (0.25)")
    parser.add_argument("--timeout", type=float, default=120,
                        help="seconds the whole tour may take (120)")
    options = parser.parse_args(argv)
    zx = load_module(options.module_dir)
    zx.setsupervisor(options.supervisor)
    zx.settimeout(10000)
    try:
        Tour(zx, options).run()
    except (TourError, RuntimeError) as e:
        print("\nfarm_tour: %s" % e, file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print("\nfarm_tour: interrupted", file=sys.stderr)
        return 130
    return 0


if __name__ == "__main__":
    sys.exit(main())
