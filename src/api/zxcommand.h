#pragma once

// Job, agenda-item and callback commands: one dispatcher for every command whose action code is
// set in the command record, thin wrappers that set the code and collect the affected ids, the
// commands with requests of their own, and the small helpers callers build commands with.

#include "ZxCallback.h"
#include "ZxCallbackIdList.h"
#include "ZxCommand.h"
#include "ZxFilter.h"
#include "ZxJobId.h"
#include "ZxModifyCommand.h"
#include "ZxResult.h"
#include "ZxString.h"
#include "ZxWorkId.h"

// Action codes the dispatcher knows beside the named ones: both are sent as a bump request.
inline constexpr int kZxCommandTop = 290;
inline constexpr int kZxCommandBottom = 291;

// ---- the dispatcher and its wrappers

// Sends the command under its action code and replaces result with the reply's. False for an
// unknown code (nothing is sent), no conversation, or a reply that is not a result.
bool _zx_api_command(ZxCommand& command, ZxResult& result);
bool zxcommand(ZxCommand& command, ZxResult& result);
bool zxcommandwork(ZxCommand& command, ZxResult& result);

// Set the action code (the change stays in the caller's command), dispatch, and append the ids
// of the reply to out.
bool _zx_api_command(int code, ZxCommand& command, ZxJobIdList& out);
bool _zx_api_work_command(int code, ZxCommand& command, ZxWorkIdList& out);
bool _zx_api_callback_command(int code, ZxCommand& command, ZxCallbackIdList& out);
bool zxcommand(int code, ZxCommand& command, ZxJobIdList& out);
bool zxcommandwork(int code, ZxCommand& command, ZxWorkIdList& out);

bool zxremove(ZxCommand& command, ZxJobIdList& out);
bool zxkill(ZxCommand& command, ZxJobIdList& out);
bool zxinterrupt(ZxCommand& command, ZxJobIdList& out);
bool zxpreempt(ZxCommand& command, ZxJobIdList& out);
bool zxblock(ZxCommand& command, ZxJobIdList& out);
bool zxunblock(ZxCommand& command, ZxJobIdList& out);
bool zxsuspend(ZxCommand& command, ZxJobIdList& out);
bool zxresume(ZxCommand& command, ZxJobIdList& out);
bool zxrequeue(ZxCommand& command, ZxJobIdList& out);
bool zxretry(ZxCommand& command, ZxJobIdList& out);
bool zxmigrate(ZxCommand& command, ZxJobIdList& out);
bool zxshove(ZxCommand& command, ZxJobIdList& out);
bool zxretire(ZxCommand& command, ZxJobIdList& out);
bool zxreset(ZxCommand& command, ZxJobIdList& out);

bool zxretrywork(ZxCommand& command, ZxWorkIdList& out);
bool zxkillwork(ZxCommand& command, ZxWorkIdList& out);
bool zxblockwork(ZxCommand& command, ZxWorkIdList& out);
bool zxunblockwork(ZxCommand& command, ZxWorkIdList& out);
bool zxrequeuework(ZxCommand& command, ZxWorkIdList& out);
bool zxcompletework(ZxCommand& command, ZxWorkIdList& out);
bool zxretirework(ZxCommand& command, ZxWorkIdList& out);

bool zxremovecallback(ZxCommand& command, ZxCallbackIdList& out);

// ---- commands with requests of their own

bool zxmodify(ZxModifyCommand& command, ZxJobIdList& out);
bool zxtop(ZxCommand& command, ZxJobIdList& out);
bool zxbottom(ZxCommand& command, ZxJobIdList& out);
bool zxsubmitcallback(ZxCallbackList& callbacks, ZxCallbackList& out);
// Fires the named events; the text is sent whole. True when the supervisor answered with tag 1.
bool zxtrigger(const ZxString& events);

// ---- building blocks

// The value of a command or admin-action name (exact case), 0 for any other name.
int zxCONST(const ZxString& name);
// A new filter named name with one field per value (values end at TAB, line feed or comma;
// empty values are dropped); null for an empty values text. The caller owns it.
ZxFilter* zxfilterparam(const ZxString& name, const ZxString& values);
// Append the ids that the text names ("12.3", "10-12:name", "12^1-2"); a text that mixes the
// separators appends nothing. Always 0: callers judge by the out-list.
int _zx_interprit_jobids(const ZxString& text, ZxJobIdList& out);
int _zx_interprit_workids(const ZxString& text, ZxWorkIdList& out);
int _zx_interprit_callbackids(const ZxString& text, ZxCallbackIdList& out);
bool _zx_is_job_command(int code);
bool _zx_is_work_command(int code);
