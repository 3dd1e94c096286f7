"""The objects a menu plug-in runs with, made from a list's selection.

Each function binds, in the namespace (the main context's globals), `plugin` to the plug-in
object published under its attribute name and the context's list variable to the wrapped
selection. The list is bound empty first, so a failing farm query leaves it empty. Every value
arrives as a Python value: nothing of a selection is ever part of source text.
"""


def _begin(namespace, attribute, variable):
    # Unbound first: a plug-in object that cannot be found must not leave the last one to run.
    namespace["plugin"] = None
    namespace[variable] = []
    namespace["plugin"] = getattr(namespace["kilnui"].plugins, attribute)
    return namespace[variable]


def _wrapper(namespace, name):
    """The wrapper class the main context defines, else the farm package's."""
    wrapper = namespace.get(name)
    return wrapper if wrapper is not None else getattr(namespace["zx"], name)


def jobs(namespace, attribute, ids):
    """One query for every selected job, in selection order."""
    found = _begin(namespace, attribute, "uiJobs")
    namespace["jobs"] = namespace["zx"].jobinfo(id=list(ids))
    make = _wrapper(namespace, "ZxUIJob")
    found.extend(make(job) for job in namespace["jobs"])


def hosts(namespace, attribute, names):
    found = _begin(namespace, attribute, "uiHosts")
    namespace["hosts"] = namespace["zx"].hostinfo(name=list(names))
    make = _wrapper(namespace, "ZxUIHost")
    found.extend(make(host) for host in namespace["hosts"])


def frames(namespace, attribute, job_id, indexes):
    """The frames of one job by their places in its agenda; one query for all of them."""
    found = _begin(namespace, attribute, "uiFrames")
    if not indexes:
        return
    job = namespace["zx"].jobinfo(id=job_id, agenda=True)[0]
    namespace["job"] = job
    agenda = job.agenda()
    make = _wrapper(namespace, "ZxUIFrame")
    found.extend(make(frame=agenda[index]) for index in indexes)


def instances(namespace, attribute, groups):
    """groups: (job id, instance indexes) in ascending job order; one query per job."""
    found = _begin(namespace, attribute, "uiInstances")
    make = _wrapper(namespace, "ZxUISubjob")
    for job_id, indexes in groups:
        job = namespace["zx"].jobinfo(id=job_id, subjobs=True)[0]
        namespace["job"] = job
        subjobs = job.subjobs()
        found.extend(make(subjob=subjobs[index]) for index in indexes)


def banned_hosts(namespace, attribute, addresses):
    """The banned workers' MAC address texts themselves."""
    _begin(namespace, attribute, "uiBannedHosts").extend(str(a) for a in addresses)
