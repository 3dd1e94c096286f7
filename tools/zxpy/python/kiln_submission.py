"""Stand-in of the farm's submission support files: the classes that submission plug-in files
build their job types from, and the standard entry "Kiln Basics" whose pages every form shows
first. Every submission plug-in context runs this file before the plug-in file, which then adds
its own job type to submission_types."""


class SubmissionArgument:
    """One parameter of a form: its name, the key its default is stored under, and its
    configuration (type, label, default, destination in the job, ...)."""

    def __init__(self, name, key, args):
        self.name = name
        self.key = key
        self.args = args


class SubmissionPage:
    """A page of a form: rows ("fields") of arguments, in the order they were added."""

    def __init__(self, key_prefix):
        self._key_prefix = key_prefix
        self.fields = {}

    def add(self, field, name, **args):
        args.setdefault("label", name)
        argument = SubmissionArgument(name, "%s/%s" % (self._key_prefix, name), args)
        self.fields.setdefault(field, []).append(argument)
        return argument

    def field_names(self):
        return list(self.fields)


class SubmissionType:
    """A job type: its pages and the attributes its file gives (prototype, type, has_range,
    can_batch, thread_control, callbacks, ...). An attribute it was not given is absent."""

    def __init__(self, name, **attributes):
        self._name = name
        self.pages = {}
        for attribute, value in attributes.items():
            setattr(self, attribute, value)

    def page(self, name):
        if name not in self.pages:
            self.pages[name] = SubmissionPage("%s/%s" % (self._name, name))
        return self.pages[name]

    def page_names(self):
        return list(self.pages)


def _kiln_basics():
    basics = SubmissionType("Kiln Basics")

    page = basics.page("Kiln Basics")
    page.add("Job", "Job Name", type="string", destination="name")
    page.add("Job", "Priority", type="int", min=1, max=9999, default=9999,
             destination="priority")
    page.add("Job", "Instances", type="int", min=1, max=9999, default=1, destination="cpus")
    page.add("Job", "Max Instances", type="int", min=-1, max=9999, default=-1,
             destination="max_cpus")
    page.add("Range", "Range", type="string", default="1-10", destination="package.range")
    page.add("Range", "Range Execution Mode", type="combo", items=["Batch", "Partitions"],
             default="Batch", destination="package.range_execution.mode")
    page.add("Range", "Range Execution Size", type="int", min=1, max=100000, default=1,
             destination="package.range_execution.size")
    page.add("Range", "Range Execution Order", type="combo",
             items=["Ascending", "Descending", "Binary Sort"], default="Ascending",
             destination="package.range_execution.order")
    page.add("Range", "Frame Padding", type="int", min=0, max=10, default=0,
             destination="package.padding")
    page.add("Threads", "Threads per instance", type="int", min=0, max=256, default=0,
             destination="package.threads")
    page.add("Threads", "Instances use all cores", type="bool", default=False,
             destination="package.all_cores")
    for name, destination in (("Hosts", "hosts"), ("Groups", "groups"),
                              ("Omit Hosts", "omithosts"), ("Omit Groups", "omitgroups"),
                              ("Priority Cluster", "cluster"), ("Host Order", "hostorder")):
        page.add("Hosts", name, type="string", destination=destination)
    page.add("Hosts", "Requirements", type="requirements", destination="requirements")
    page.add("Hosts", "Reservations", type="reservations", destination="reservations")
    page.add("Hosts", "Restrictions", type="string", destination="restrictions")
    for name, destination in (("Show", "prod_show"), ("Sequence", "prod_seq"),
                              ("Shot", "prod_shot"), ("Department", "prod_dept"),
                              ("Client", "prod_client"), ("Account", "account")):
        page.add("Production", name, type="string", destination=destination)
    page.add("Production", "Notes", type="text", destination="notes")

    page = basics.page("Delayed Start")
    page.add("Delayed Start", "Delay", type="bool", default=False)
    page.add("Delayed Start", "Start Time", type="datetime")

    page = basics.page("Advanced Job Control")
    page.add("Retries", "Retries", type="int", min=0, max=100, default=3,
             destination="retrywork")
    page.add("Retries", "Retry Delay", type="int", min=0, max=86400, default=5,
             destination="retrywork_delay")
    page.add("Time-outs", "Instance Timeout", type="int", min=0, max=604800, default=0,
             destination="timeout")
    page.add("Time-outs", "Agenda (Frame) Timeout", type="int", min=0, max=604800, default=0,
             destination="agenda_timeout")
    page.add("Process", "Process Group", type="int", min=0, max=2147483647, default=0,
             destination="pgrp")
    for name, destination in (("Job Pre-flight", "preflights"),
                              ("Job Post-flight", "postflights"),
                              ("Agenda Pre-flight", "agenda_preflights"),
                              ("Agenda Post-flight", "agenda_postflights")):
        page.add("Flights", name, type="string", destination=destination)
    for tag in range(1, 6):
        page.add("Tags", "Custom Tag %d" % tag, type="string",
                 destination="prod_custom%d" % tag)
    page.add("Environment", "Environment Variables", type="table", destination="env")
    return basics


submission_types = {"Kiln Basics": _kiln_basics()}
