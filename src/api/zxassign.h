#pragma once

// The current assignment of a job's process on a worker: the job and job instance it runs. The
// caller owns the assignment; the pointer and the development flag are safe to read from any
// thread while another makes a new assignment current.

#include "ZxAssignment.h"

// Makes the assignment current (null: none) and, when not null, takes its development flag.
void _zx_set_assign(ZxAssignment* assignment);
// Kept for callers of the older interface; does nothing.
void _zx_set_jobid(int job, int sub);
// Without an assignment each writes "ERROR: couldn't obtain assignment" to standard error and
// gives 0 or null.
int zxjobid();
int zxsubid();
ZxJob* zxjobobj();
ZxSubjob* zxsubjobobj();

// The current assignment or null, without a line.
ZxAssignment* _zx_assignment();
// Development mode: once set it stays set.
bool _zx_dev_env();
void _zx_set_dev_env();

// Tests only: no assignment and development mode off, as at process start.
void _zx_reset_assign_state();
