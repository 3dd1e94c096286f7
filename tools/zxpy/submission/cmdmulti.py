"""Sample submission plug-in: several commands, each an agenda item of its own."""

cmdmulti = SubmissionType(
    "Command-line (multi)", prototype="cmdmulti", type="cmdmulti", category="Command-line",
    help="Runs each line as a command of its own.", has_range=False, has_cmd=True,
    thread_control="false")
cmdmulti.page("Commands").add("Commands", "Commands (one per line)", type="text",
                              required=True)
submission_types["Command-line (multi)"] = cmdmulti
