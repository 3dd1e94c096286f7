#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// What the job list's built-in actions other than the confirmed farm commands do. They run on
// the GUI thread; their farm requests and Python snippets block it while they run.
namespace plugin::internal {

// The job's log folder below the log base: "<base>/job/<N / 1000 * 1000>/<N>".
QString jobLogFolder(const QString& logBase, int jobId);
// The log base of the log-folder actions, fixed when the job-list actions are registered.
QString& jobLogBase();
// Whether one of the selected jobs has a log folder.
bool selectedJobsHaveLogFolder();

void modifyJobs(const QVariant& selection);
// Asks one priority (proposing the first job's) and sets it on every job; the jobs it could not
// be set on are named in one message.
void prioritizeJobs(const QVariant& selection);
void filterByProcessGroup();
void copyJobIds();
// Writes the first selected job, as the farm has it, to the archive file the user chooses.
void saveJobAs();
void openLogFolders(const QVariant& selection);
// Zips each job's log folder to "<id>_logs.zip" in the Desktop folder, owner-only, and opens
// that folder; the jobs whose logs could not be zipped are named in one message.
void zipLogFolders(const QVariant& selection);
// Shows each selected job's program, arguments, environment and owner and runs the command in a
// local terminal only when the user says Yes.
void runInLocalShell();

}  // namespace plugin::internal
