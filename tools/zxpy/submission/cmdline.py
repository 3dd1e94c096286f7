"""Sample submission plug-in: one command run once on a worker."""

command_template = "%(command)s"

cmdline = SubmissionType(
    "Command-line (single)", prototype="cmdline", type="cmdline", category="Command-line",
    help="Runs one command once.", has_range=False, has_cmd=True, thread_control="false")
cmdline.page("Command").add("Command", "command", label="Command", type="string",
                            required=True)
submission_types["Command-line (single)"] = cmdline
