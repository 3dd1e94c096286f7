#pragma once

#include "ZxString.h"

// Bit sets of the farm as comma lists of flag names, and the enumeration names. Each table has a
// fixed writing order; an integer text stands for its value.

ZxString zx_supelog_flag_string(int bits);
ZxString zx_supervisor_verbosity_string(int bits);
ZxString zx_supervisor_mode_flag_string(int bits);
ZxString zx_worker_flag_string(int bits);
ZxString zx_supervisor_flag_string(int bits);
ZxString zx_supervisor_language_flag_string(int bits);
ZxString zx_supervisor_log_flag_string(int bits);
ZxString zx_supervisor_manifest_flag_string(int bits);
ZxString zx_client_flag_string(int bits);
ZxString zx_database_flag_string(int bits);
ZxString zx_job_flag_string(int bits);
ZxString zx_permission_flag_string(int bits);

int zx_supelog_flag_int(const ZxString& text);
int zx_supervisor_verbosity_int(const ZxString& text);
int zx_supervisor_mode_flag_int(const ZxString& text);
int zx_worker_flag_int(const ZxString& text);
int zx_supervisor_flag_int(const ZxString& text);
int zx_supervisor_language_flag_int(const ZxString& text);
int zx_supervisor_log_flag_int(const ZxString& text);
int zx_supervisor_manifest_flag_int(const ZxString& text);
int zx_client_flag_int(const ZxString& text);
int zx_database_flag_int(const ZxString& text);
int zx_job_flag_int(const ZxString& text);
int zx_permission_flag_int(const ZxString& text);

// True when every item is a job flag name or a non-zero integer (or the text is one integer).
bool zx_job_flag_valid(const ZxString& text);

enum ZxPreemptPolicy {
  ZX_PREEMPT_DEFAULT = -1,
  ZX_PREEMPT_DISABLED,
  ZX_PREEMPT_PASSIVE,
  ZX_PREEMPT_AGGRESSIVE,
  ZX_PREEMPT_MIXED
};
enum ZxSmartShareMode { ZX_SMART_SHARE_NONE, ZX_SMART_SHARE_JOBS };
enum ZxWorkerExecMode { ZX_WORKER_EXEC_SERVICE, ZX_WORKER_EXEC_DESKTOP };

ZxString zx_preempt_policy_string(ZxPreemptPolicy v);
ZxString zx_smart_share_mode_string(ZxSmartShareMode v);
ZxString zx_worker_exec_mode_string(ZxWorkerExecMode v);
int zx_preempt_policy_int(const ZxString& name);
int zx_smart_share_mode_int(const ZxString& name);
int zx_worker_exec_mode_int(const ZxString& name);
