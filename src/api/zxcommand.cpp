/*
 * Sends commands on jobs, work items and callbacks to the supervisor and parses the texts that
 * name them. A wrapper fixes a numeric code, commandIds() stores it in the command,
 * _zx_api_command() checks it and sends it, and the ids in the reply are moved to the caller's
 * list. Modify, top and bottom use requests of their own and skip that check. The last part is
 * independent of any exchange: it looks up constants by name, builds filters and expands id texts
 * into lists.
 */
#include "zxcommand.h"

#include <cstdio>
#include <cstring>

#include "ZxApiRequest.h"
#include "ZxBumpCommand.h"
#include "ZxDebug.h"
#include "ZxRange.h"

// ---- the dispatcher and its wrappers

namespace {

// The gate for codes passed to _zx_api_command(). The gaps count: 221 and 223 are accepted, but
// 222 lies between two ranges and is refused. A new command needs its code here as well as a
// wrapper.
bool accepted(int code) {
  return code == 201 || (code >= 207 && code <= 211) || (code >= 215 && code <= 217) ||
         (code >= 219 && code <= 221) || (code >= 223 && code <= 227) || code == 231 ||
         code == kZxCommandTop || code == kZxCommandBottom || (code >= 604 && code <= 615) ||
         code == 802;
}

// Sends command (already lent or not) under tag and reads the command reply into result.
bool send(int tag, ZxPack& command, ZxResult& result) {
  // One row serves all commands. The copy takes the command's code as its request tag, so the
  // shared row is not changed.
  ZxApiCall call = zxcall::command;
  call.tag = tag;
  ZxApiRequest r(call);
  r.lend(command);
  // The result is filled only after a completed exchange; otherwise it stays as the caller made
  // it.
  return r.converse() && r.takeResult(result);
}

// A bump request for the command's jobs: a copy of the whole command with the direction.
bool bump(const ZxCommand& command, int direction, ZxResult& result) {
  // Working on a copy lets the direction be added without touching the caller's command. Direction
  // 1 is top and 2 is bottom.
  ZxBumpCommand b;
  b.copy(command);
  b.direction(direction);
  return send(zxcall::bump.tag, b, result);
}

// The job ids of a command reply straight into out; the rest of the reply is dropped.
bool jobIdsInto(bool sent, ZxResult& result, ZxJobIdList& out) {
  // After a failed send out is left alone, unlike commandIds(), which moves whatever the result
  // holds.
  if (!sent) return false;
  ZxApiRequest::moveItems(result.jobids(), out);
  return true;
}

}  // namespace

bool _zx_api_command(ZxCommand& command, ZxResult& result) {
  const int code = command.action();
  if (!accepted(code)) {
    // A refused code is only written to the debug log; no request is made and result is untouched.
    ZxDebugLine(ZxDebug::kError) << "ERROR: unknown command: " << code;
    return false;
  }
  // These two codes are not sent as tags. They become one bump request that differs only in its
  // direction.
  if (code == kZxCommandTop || code == kZxCommandBottom)
    return bump(command, code == kZxCommandTop ? 1 : 2, result);
  return send(code, command, result);
}

bool zxcommand(ZxCommand& command, ZxResult& result) {
  return _zx_api_command(command, result);
}
bool zxcommandwork(ZxCommand& command, ZxResult& result) {
  return _zx_api_command(command, result);
}

namespace {

// Sends the command under the code and moves the reply's ids of one kind to out.
template <class List>
bool commandIds(int code, ZxCommand& command, List& (ZxResult::*ids)(), List& out) {
  // The code is written into the caller's own command and stays there after the call, replacing
  // any action set before.
  command.action(code);
  ZxResult result;
  bool ok = _zx_api_command(command, result);
  // Runs whether or not the command succeeded, so ids that did arrive in result are passed on even
  // when ok is false.
  ZxApiRequest::moveItems((result.*ids)(), out);
  return ok;
}

}  // namespace

// The member pointer selects which id list of the result is moved. The work and callback versions
// below differ only in that choice and in the list type.
bool _zx_api_command(int code, ZxCommand& command, ZxJobIdList& out) {
  return commandIds(code, command, &ZxResult::jobids, out);
}

bool _zx_api_work_command(int code, ZxCommand& command, ZxWorkIdList& out) {
  return commandIds(code, command, &ZxResult::workids, out);
}

bool _zx_api_callback_command(int code, ZxCommand& command, ZxCallbackIdList& out) {
  return commandIds(code, command, &ZxResult::callbackids, out);
}

bool zxcommand(int code, ZxCommand& command, ZxJobIdList& out) {
  return _zx_api_command(code, command, out);
}
bool zxcommandwork(int code, ZxCommand& command, ZxWorkIdList& out) {
  return _zx_api_work_command(code, command, out);
}

// This and the following wrappers differ only in their code. Each code must also pass accepted(),
// or the call fails before anything is sent.
bool zxremove(ZxCommand& c, ZxJobIdList& out) {
  return _zx_api_command(201, c, out);
}
bool zxkill(ZxCommand& c, ZxJobIdList& out) {
  return _zx_api_command(207, c, out);
}
bool zxinterrupt(ZxCommand& c, ZxJobIdList& out) {
  return _zx_api_command(208, c, out);
}
bool zxpreempt(ZxCommand& c, ZxJobIdList& out) {
  return _zx_api_command(209, c, out);
}
bool zxblock(ZxCommand& c, ZxJobIdList& out) {
  return _zx_api_command(210, c, out);
}
bool zxunblock(ZxCommand& c, ZxJobIdList& out) {
  return _zx_api_command(215, c, out);
}
bool zxsuspend(ZxCommand& c, ZxJobIdList& out) {
  return _zx_api_command(216, c, out);
}
bool zxresume(ZxCommand& c, ZxJobIdList& out) {
  return _zx_api_command(217, c, out);
}
bool zxrequeue(ZxCommand& c, ZxJobIdList& out) {
  return _zx_api_command(219, c, out);
}
bool zxretry(ZxCommand& c, ZxJobIdList& out) {
  return _zx_api_command(220, c, out);
}
bool zxmigrate(ZxCommand& c, ZxJobIdList& out) {
  return _zx_api_command(224, c, out);
}
bool zxshove(ZxCommand& c, ZxJobIdList& out) {
  return _zx_api_command(225, c, out);
}
bool zxretire(ZxCommand& c, ZxJobIdList& out) {
  return _zx_api_command(227, c, out);
}
bool zxreset(ZxCommand& c, ZxJobIdList& out) {
  return _zx_api_command(231, c, out);
}

// Work commands use codes from 604 to 615 and get back work ids instead of job ids.
bool zxretrywork(ZxCommand& c, ZxWorkIdList& out) {
  return _zx_api_work_command(604, c, out);
}
bool zxkillwork(ZxCommand& c, ZxWorkIdList& out) {
  return _zx_api_work_command(605, c, out);
}
bool zxblockwork(ZxCommand& c, ZxWorkIdList& out) {
  return _zx_api_work_command(608, c, out);
}
bool zxunblockwork(ZxCommand& c, ZxWorkIdList& out) {
  return _zx_api_work_command(610, c, out);
}
bool zxrequeuework(ZxCommand& c, ZxWorkIdList& out) {
  return _zx_api_work_command(613, c, out);
}
bool zxcompletework(ZxCommand& c, ZxWorkIdList& out) {
  return _zx_api_work_command(614, c, out);
}
bool zxretirework(ZxCommand& c, ZxWorkIdList& out) {
  return _zx_api_work_command(615, c, out);
}

bool zxremovecallback(ZxCommand& c, ZxCallbackIdList& out) {
  return _zx_api_callback_command(802, c, out);
}

// ---- commands with requests of their own

bool zxmodify(ZxModifyCommand& command, ZxJobIdList& out) {
  ZxResult result;
  // The tag comes from the modify row, so the command's action is neither set nor checked here.
  return jobIdsInto(send(zxcall::modify.tag, command, result), result, out);
}

bool zxtop(ZxCommand& command, ZxJobIdList& out) {
  ZxResult result;
  // Goes straight to bump(), so the action already in the command does not matter and is not
  // overwritten.
  return jobIdsInto(bump(command, 1, result), result, out);
}

bool zxbottom(ZxCommand& command, ZxJobIdList& out) {
  ZxResult result;
  return jobIdsInto(bump(command, 2, result), result, out);
}

bool zxsubmitcallback(ZxCallbackList& callbacks, ZxCallbackList& out) {
  return zxapi_list(zxcall::submitcallback, &callbacks, out);
}

bool zxtrigger(const ZxString& events) {
  // The tag is tested here: a refusal has a line of its own, a missing conversation none.
  ZxApiCall call = zxcall::trigger;
  call.tests = ZxApiCall::kNoTest;
  ZxApiRequest r(call);
  r.lendText(events);
  if (!r.converse()) return false;
  // Only 1 means the events were executed; any other tag prints the line and fails.
  if (r.reply().tag() != 1) {
    std::fputs("ERROR: couldn't execute event(s).\n", stderr);
    std::fflush(stderr);
    return false;
  }
  return true;
}

// ---- building blocks

namespace {

struct NamedCode {
  const char* name;
  int value;
};

// Job, work and administration constants share this table. Values repeat between the groups, as
// ZX_ADMIN_ORDER_ACTION_SET and ZX_REVERSE are both 1, so it can be searched by name but not back
// from a value.
constexpr NamedCode kNamedCodes[] = {
    {"ZX_COMMAND_REMOVE_JOB", 201},
    {"ZX_COMMAND_KILL_JOB", 207},
    {"ZX_COMMAND_PREEMPT_JOB", 209},
    {"ZX_COMMAND_BLOCK_JOB", 210},
    {"ZX_COMMAND_MODIFY_JOB", 211},
    {"ZX_COMMAND_UNBLOCK_JOB", 215},
    {"ZX_COMMAND_SUSPEND_JOB", 216},
    {"ZX_COMMAND_RESUME_JOB", 217},
    {"ZX_COMMAND_REQUEUE_JOB", 219},
    {"ZX_COMMAND_RETRY_JOB", 220},
    {"ZX_COMMAND_RESUBMIT_JOB", 221},
    {"ZX_COMMAND_BUMP_JOB", 223},
    {"ZX_COMMAND_MIGRATE_JOB", 224},
    {"ZX_COMMAND_SHOVE_JOB", 225},
    {"ZX_COMMAND_FAIL_JOB", 226},
    {"ZX_COMMAND_RETIRE_JOB", 227},
    {"ZX_COMMAND_RESET_JOB", 231},
    {"ZX_COMMAND_RETRY_WORK", 604},
    {"ZX_COMMAND_KILL_WORK", 605},
    {"ZX_COMMAND_INTERRUPT_WORK", 606},
    {"ZX_COMMAND_PREEMPT_WORK", 607},
    {"ZX_COMMAND_BLOCK_WORK", 608},
    {"ZX_COMMAND_MODIFY_WORK", 609},
    {"ZX_COMMAND_UNBLOCK_WORK", 610},
    {"ZX_COMMAND_SUSPEND_WORK", 611},
    {"ZX_COMMAND_RESUME_WORK", 612},
    {"ZX_COMMAND_REQUEUE_WORK", 613},
    {"ZX_COMMAND_COMPLETE_WORK", 614},
    {"ZX_COMMAND_RETIRE_WORK", 615},
    {"ZX_ADMIN_ORDER_ACTION_SET", 1},
    {"ZX_ADMIN_ORDER_ACTION_UNSET", 2},
    {"ZX_ADMIN_ORDER_ACTION_MANAGE_USER", 3},
    {"ZX_ADMIN_ORDER_ACTION_MANAGE_GROUP", 4},
    {"ZX_ADMIN_ORDER_ACTION_RESYNC", 5},
    {"ZX_ADMIN_ORDER_ACTION_BACKUP", 6},
    {"ZX_ADMIN_ORDER_ACTION_RESET", 8},
    {"ZX_ADMIN_ORDER_ACTION_REFRESH_WORKERS", 9},
    {"ZX_ADMIN_ORDER_ACTION_UPDATE_WORKERS", 10},
    // The supervisor's admin orders number this action 12; 11 is something else.
    {"ZX_ADMIN_ORDER_ACTION_REVERIFY_WORKERS", 12},
    {"ZX_REVERSE", 1},
};

// The text before the first sep, and after it (empty when there is none).
void splitAt(const ZxString& text, char sep, ZxString& head, ZxString& rest) {
  const char* s = text.value();
  const void* at = std::memchr(s, sep, static_cast<size_t>(text.length()));
  if (!at) {
    head = text;
    rest.clear();
    return;
  }
  const int n = static_cast<int>(static_cast<const char*>(at) - s);
  // For "12.3" and '.', n is 2: head is "12" and rest takes 4 - 2 - 1 = 1 character, "3". For
  // "12." rest is empty, the same as with no separator at all.
  head = ZxString(s, n);
  rest = ZxString(s + n + 1, text.length() - n - 1);
}

// The job numbers of the part before sep, or none when that part holds a foreign separator.
bool jobPart(const ZxString& text, char sep, const char* foreign, ZxString& rest, ZxRange& jobs) {
  ZxString head;
  splitAt(text, sep, head, rest);
  // Only the head is tested, which keeps the id kinds apart. "5:a.b" read as a job id has the head
  // "5:a" and is refused for its colon; read as a work id its head is "5", and the dot in the name
  // does no harm.
  for (const char* f = foreign; *f; ++f)
    if (head.haschar(*f)) return false;
  jobs.add(head);
  return true;
}

}  // namespace

// An unknown name gives 0, which no entry of the table uses, so 0 can be taken as "not found".
int zxCONST(const ZxString& name) {
  for (const NamedCode& c : kNamedCodes)
    if (name == c.name) return c.value;
  return 0;
}

// Returns a new filter for the caller to take over, or null when there are no values.
ZxFilter* zxfilterparam(const ZxString& name, const ZxString& values) {
  if (values.length() == 0) return nullptr;
  auto* filter = new ZxFilter(name);
  const char* s = values.value();
  const int n = values.length();
  int start = 0;
  // Runs one step past the last character so that the final piece is closed without a trailing
  // separator; i < n is tested first, so s[n] is not read.
  for (int i = 0; i <= n; ++i) {
    if (i < n && s[i] != '\t' && s[i] != '\n' && s[i] != ',') continue;
    // Empty pieces are dropped: "a,,b" gives the fields a and b. A text of separators alone still
    // returns a filter, one with no fields.
    if (i > start) filter->fields().append(new ZxField(ZxString(s + start, i - start)));
    start = i + 1;
  }
  return filter;
}

// The return value is 0 in every case, for refused text too, so callers must look at what was
// added to out.
int _zx_interprit_jobids(const ZxString& text, ZxJobIdList& out) {
  ZxString rest;
  ZxRange jobs;
  if (!jobPart(text, '.', "^:", rest, jobs)) return 0;
  ZxRange subs(rest);
  for (int j = 0; j < jobs.length(); ++j) {
    // With nothing after the dot the id names the whole job, so "5" and "5." mean the same.
    if (rest.length() == 0) {
      out.append(new ZxJobId(jobs.get(j)));
      continue;
    }
    // Every job is paired with every instance: jobs 5 and 6 with instances 0 and 1 give 5.0, 5.1,
    // 6.0 and 6.1, in that order.
    for (int s = 0; s < subs.length(); ++s) out.append(new ZxJobId(jobs.get(j), subs.get(s)));
  }
  return 0;
}

int _zx_interprit_workids(const ZxString& text, ZxWorkIdList& out) {
  ZxString name;
  ZxRange jobs;
  if (!jobPart(text, ':', "^.", name, jobs)) return 0;
  // The part after the colon is one work name, taken literally and not expanded as a range, and it
  // is repeated for each job. Without a name the id covers the job alone.
  for (int j = 0; j < jobs.length(); ++j)
    out.append(name.length() ? new ZxWorkId(jobs.get(j), name) : new ZxWorkId(jobs.get(j)));
  return 0;
}

// Follows the same scheme as the job ids with '^' as the separator: callback numbers are expanded
// and paired with each job, and a missing second part leaves an id with the job only.
int _zx_interprit_callbackids(const ZxString& text, ZxCallbackIdList& out) {
  ZxString rest;
  ZxRange jobs;
  if (!jobPart(text, '^', ":.", rest, jobs)) return 0;
  ZxRange ids(rest);
  for (int j = 0; j < jobs.length(); ++j) {
    if (rest.length() == 0) {
      out.append(new ZxCallbackId(jobs.get(j)));
      continue;
    }
    for (int c = 0; c < ids.length(); ++c) out.append(new ZxCallbackId(jobs.get(j), ids.get(c)));
  }
  return 0;
}

// Sorts by hundreds only and is wider than accepted(): 200 counts as a job command here although
// it would be refused for sending. The callback code 802 belongs to neither group.
bool _zx_is_job_command(int code) {
  return code >= 200 && code < 300;
}
bool _zx_is_work_command(int code) {
  return code >= 600 && code < 700;
}
