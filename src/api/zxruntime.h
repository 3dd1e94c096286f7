#pragma once

// Support for a job's command running on a worker: its assignment, the agenda items it asks for
// and reports, the frame variables it exports, the flight checks around each item, the report
// of the instance's final status, and a shell runner that reports the exit code.

#include "ZxJob.h"
#include "ZxStatus.h"
#include "ZxString.h"
#include "ZxStringList.h"
#include "ZxSubjob.h"
#include "ZxWork.h"

enum ZxFlightCheckType : int {
  ZX_INSTANCE_PREFLIGHT = 0,
  ZX_INSTANCE_POSTFLIGHT = 1,
  ZX_AGENDA_PREFLIGHT = 2,
  ZX_AGENDA_POSTFLIGHT = 3,
};

// Fetches the assignment of ZXJOBID.ZXSUBID from the local worker and makes it current.
void _zx_init_assign();
// Development mode: the job of an archive file with a made-up assignment, without any farm.
void _zx_set_job(const ZxString& path);
// This host's name, or "127.0.0.1" when it cannot be read.
ZxString zxthishostname();

// The next agenda item, its frame variables exported and its pre-flight checks run. False (and
// the work complete) when the supervisor could not be asked or answered nonsense.
bool zxrequestwork(ZxWork& work);
// Reports an item's result after its post-flight checks.
bool zxreportwork(ZxWork& work);
// Reports the instance's status to the local worker; ends the process when the worker orders a
// shutdown or stays unreachable.
bool zxreportjob(ZxSubjob& subjob);
bool zxreportjob(const ZxStatus& status);

// Exports the frame variables of an agenda item's name (its range) and ZX_FRAME_PADDING.
void _zx_export_frame(const ZxString& name);

// Runs the job's commands of the kind, then the worker's scripts; 0, or the first non-zero exit
// code (the rest are skipped).
int _zx_run_flight_checks(const ZxJob& job, ZxFlightCheckType kind);
// The worker's scripts of the kind: every entry but ".", ".." and ".txt" of each configured
// flight-check directory, sorted by name within each directory.
ZxStringList _zx_get_worker_flight_checks(ZxFlightCheckType kind);
// The same from the given comma-separated directory list.
ZxStringList _zx_flight_check_scripts(const ZxString& directories, ZxFlightCheckType kind);
// Runs one script file directly (no shell); its exit code as zxsystem reports it.
int _zx_run_script(const ZxString& path);

// Runs command with the shell ("/bin/sh" when empty), as a login shell when login is non-zero;
// the exit code, or -1 when the command did not end normally. Sets ZX_SYSTEM_EXIT_CODE.
int zxsystem(ZxString command);
int zxsystem(ZxString shell, ZxString command);
int zxsystem(ZxString shell, unsigned char login, ZxString command);
int _zxsystem_unix(ZxString shell, unsigned char login, ZxString command);
// Stands for a runner on a platform without fork: runs nothing.
int _zxsystem_win32(ZxString shell, unsigned char login, ZxString command);
