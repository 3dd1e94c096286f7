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
#include "ZxHost.h"
#include "ZxHostList.h"
#include "ZxJob.h"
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
