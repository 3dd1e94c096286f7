#pragma once

// The query request functions: farm data from the supervisor, a worker daemon or a given host,
// pings, job variables and the supervisor's clock. Each returns non-zero on success; out-lists
// are appended to (only zxjobtagvalues, zx_get_preferences and zx_get_pipeline_variables empty
// theirs first) and the argument records stay the caller's.

#include "ZxAccess.h"
#include "ZxAssignment.h"
#include "ZxCommand.h"
#include "ZxConfig.h"
#include "ZxDataTableList.h"
#include "ZxDbRows.h"
#include "ZxDuty.h"
#include "ZxFileList.h"
#include "ZxHistory.h"
#include "ZxHost.h"
#include "ZxHostList.h"
#include "ZxJob.h"
#include "ZxLogList.h"
#include "ZxPreference.h"
#include "ZxQuery.h"
#include "ZxResourceList.h"
#include "ZxStringList.h"
#include "ZxSupe.h"
#include "ZxVariable.h"
#include "ZxVariableId.h"

int zxjobinfo(ZxQuery& query, ZxJobList& out);
int zxjoborder(ZxQuery& query, ZxJobList& out);
int zxhostinfo(ZxQuery& query, ZxHostList& out);
int zxhostorder(ZxQuery& query, ZxHostList& out);
int zxhist(ZxCommand& command, ZxHistoryList& out);
int zxqueuesummary(ZxStringList& names, ZxDataTableList& out);
int zxqueuetally(ZxDataTableList& out);
int zxfarminfo(const ZxString& name, ZxStringList& out);
int zxdutyinfo(ZxDutyList& out);
// A refused reply sets the last error to 2054 "access denied".
int zxbannedworkers(ZxHostList& out);
// `out` holds only the reply's values, or nothing after a failure.
int zxjobtagvalues(const ZxString& tag, ZxStringList& out);
int zxusers(ZxAccessList& out);
int zxresource(ZxResourceList& out);
int zxsupervisorinfo(ZxSupeList& out);
int zxlistfiles(ZxStringList& out);
int zxgetfiles(ZxStringList& names, ZxFileList& out);
// `rows` is emptied before the conversation.
int zx_get_preferences(const ZxPreference& pref, ZxDbRows& rows);
int zx_get_pipeline_variables(const ZxStringList& names, ZxDbRows& rows);
// Any reply but an error reply is success.
int zx_set_preference(const ZxPreference& pref);
int zx_delete_preference(const ZxPreference& pref);
// The reply's configuration replaces the whole of `out`.
int zxsupervisorconfig(ZxConfig& out);
int zxworkerconfig(const ZxString& host, ZxConfig& out);
// The worker daemon on `host`.
int zxassignmentinfo(const ZxString& host, ZxAssignmentList& out);
int zxworkerassign(const ZxString& host, ZxAssignmentList& out);
int zxworkerinfo(const ZxString& host, ZxHost& out);

// Job logs of the command's jobs (kind 1 standard output, 2 standard error), read from the log
// tree when it is reachable from here (unless the client log path is "USE_SUPERVISOR"), else
// from the supervisor. Without a "len" filter they come in chunks of 1,024,000 bytes, merged into
// one log per job and instance; the "pos" and "len" filters then stay in the command, "pos" at the
// last position asked for, so a later call with it fetches one slice from there.
int _zx_get_log(ZxCommand& command, ZxLogList& out, int kind);
int zxstdout(ZxCommand& command, ZxLogList& out);
int zxstderr(ZxCommand& command, ZxLogList& out);
// Statistics logs: from the log tree when reachable, else one request.
int zxstats(ZxCommand& command, ZxLogList& out);
// The bytes of this worker host's log file of a job instance from `offset` up to the end or a
// zero byte, into `out` (emptied first). The position to continue at; -1 when there is no file.
int _zx_logstream(int job, int sub, int offset, ZxString& out, int kind);
int zxstdoutstream(int job, int sub, int offset, ZxString& out);
int zxstderrstream(int job, int sub, int offset, ZxString& out);

// Pings: true only for a reply with tag 1; `status` then reads the sender's address and what the
// reply says of its daemon (unchanged when the reply carries an unknown record).
int zxping(ZxString& status, const ZxString* host = nullptr);
int zxworkerping(const ZxString& host, ZxString& status);
int zxhostping(const ZxString& host, int port, ZxString& status);

// Job variables: classes 1 and 2 live on the supervisor, 256 and 257 on the local worker daemon.
// A negative pid is first replaced by the current assignment's job id, in the caller's record.
int zxsetvariable(ZxVariable& variable);
int zxgetvariable(ZxVariableId& id, ZxVariable& out);
int zxdeletevariable(ZxVariableId& id);

// Now on the supervisor's clock (the local clock when no supervisor answers), in farm seconds.
int zxcurrenttime();
