"""The job permissions that a context menu's plug-ins may use.

The studio's support files may define, in the main context, JobPermissionMetadata (one object
per selected job) and parseJobMenuPermissions (the permission names granted for those objects).
Every value arrives as a Python value: nothing of a job is ever part of source text.
"""

import gc


def grant(namespace, jobs, needed):
    """The permission names granted, or None when the studio defines no decision.

    jobs holds, per selected job in id order, every argument of JobPermissionMetadata but the
    last; each call gets a list of the needed names of its own as the last. Whatever the
    studio's functions raise is raised. The variables that studio code has always found after
    a menu build are left in the namespace.
    """
    metadata = []
    namespace["success"] = False
    namespace["permissions"] = []
    namespace["selectedJobsPermissionMetadata"] = metadata
    parse = namespace.get("parseJobMenuPermissions")
    if not parse:
        return None
    make = namespace["JobPermissionMetadata"]
    # Made in bulk, the objects would set the cycle collector scanning them dozens of times.
    collecting = gc.isenabled()
    gc.disable()
    try:
        metadata[:] = [make(*job, list(needed)) for job in jobs]
    finally:
        if collecting:
            gc.enable()
    if metadata:
        namespace["p"] = metadata[-1]
    granted = parse(metadata)
    if isinstance(granted, str):
        granted = [granted]
    permissions = [str(name) for name in granted]
    namespace["permissions"] = permissions
    namespace["success"] = True
    return permissions
