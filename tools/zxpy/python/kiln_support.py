"""Stand-ins of the farm's support functions that submission calls: the job as it goes to the
farm, the production-tracker fields of a reloaded job, and the follow-up job of a video."""

restored_trackers = []


def cleanJob(job):
    """The job dictionary as it is submitted or saved: unchanged here."""
    return job


def restoreTracker(user="", task="", project="", shot="", version="", desc=""):
    """Records the tracker fields it was given (restored_trackers)."""
    restored_trackers.append({"user": user, "task": task, "project": project, "shot": shot,
                              "version": version, "desc": desc})


def generatePackageForVideoJob(jobId, pgrp):
    """No follow-up job."""
    return {}
