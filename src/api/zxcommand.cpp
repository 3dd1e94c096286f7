#include "zxcommand.h"

#include <cstring>

#include "ZxRange.h"

// ---- building blocks

namespace {

struct NamedCode {
  const char* name;
  int value;
};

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
  head = ZxString(s, n);
  rest = ZxString(s + n + 1, text.length() - n - 1);
}

// The job numbers of the part before sep, or none when that part holds a foreign separator.
bool jobPart(const ZxString& text, char sep, const char* foreign, ZxString& rest, ZxRange& jobs) {
  ZxString head;
  splitAt(text, sep, head, rest);
  for (const char* f = foreign; *f; ++f)
    if (head.haschar(*f)) return false;
  jobs.add(head);
  return true;
}

}  // namespace

int zxCONST(const ZxString& name) {
  for (const NamedCode& c : kNamedCodes)
    if (name == c.name) return c.value;
  return 0;
}

ZxFilter* zxfilterparam(const ZxString& name, const ZxString& values) {
  if (values.length() == 0) return nullptr;
  auto* filter = new ZxFilter(name);
  const char* s = values.value();
  const int n = values.length();
  int start = 0;
  for (int i = 0; i <= n; ++i) {
    if (i < n && s[i] != '\t' && s[i] != '\n' && s[i] != ',') continue;
    if (i > start) filter->fields().append(new ZxField(ZxString(s + start, i - start)));
    start = i + 1;
  }
  return filter;
}

int _zx_interprit_jobids(const ZxString& text, ZxJobIdList& out) {
  ZxString rest;
  ZxRange jobs;
  if (!jobPart(text, '.', "^:", rest, jobs)) return 0;
  ZxRange subs(rest);
  for (int j = 0; j < jobs.length(); ++j) {
    if (rest.length() == 0) {
      out.append(new ZxJobId(jobs.get(j)));
      continue;
    }
    for (int s = 0; s < subs.length(); ++s) out.append(new ZxJobId(jobs.get(j), subs.get(s)));
  }
  return 0;
}

int _zx_interprit_workids(const ZxString& text, ZxWorkIdList& out) {
  ZxString name;
  ZxRange jobs;
  if (!jobPart(text, ':', "^.", name, jobs)) return 0;
  for (int j = 0; j < jobs.length(); ++j)
    out.append(name.length() ? new ZxWorkId(jobs.get(j), name) : new ZxWorkId(jobs.get(j)));
  return 0;
}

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

bool _zx_is_job_command(int code) {
  return code >= 200 && code < 300;
}
bool _zx_is_work_command(int code) {
  return code >= 600 && code < 700;
}
