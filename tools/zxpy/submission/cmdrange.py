"""Sample submission plug-in: one command run per frame, or per batch of frames, of a range;
the command names the frame of each run as ZX_FRAME_NUMBER."""

command_template = "%(command)s"

cmdrange = SubmissionType(
    "Command-line (batch)", prototype="cmdrange", type="cmdrange", category="Command-line",
    help="Runs one command for each frame, or batch of frames, of the range.", has_range=True,
    has_cmd=True, can_batch=True, can_pad_frames=True, thread_control="true")
cmdrange.page("Command").add("Command", "command", label="Command", type="string",
                             required=True, default="echo ZX_FRAME_NUMBER")
submission_types["Command-line (batch)"] = cmdrange
