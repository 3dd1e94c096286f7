#pragma once

#include <functional>

// Submission started from the command line instead of the main window.
namespace plugin::impl {

// Opens the submission form that the command line's submit option names: a job type's empty
// form, or the form of a job dictionary given as Python dictionary text, a pickled file or a
// JSON file, filled with the job. When it cannot, the user is told which submission plug-ins
// exist and the process ends with exit code 1. GUI thread, before the event loop runs.
void submitByCommandArguments();

// Ends the process with the code; tests put a recorder in its place. An empty function restores
// the real end. Returns the one it replaces.
using ProcessEnd = std::function<void(int code)>;
ProcessEnd setProcessEnd(ProcessEnd end);

}  // namespace plugin::impl
