/*
 * Keeps the process's current assignment and its development flag in two atomics; the pointer is
 * borrowed, so the assignment must outlive every use of it and of the job and subjob addresses
 * given out here.
 */
#include "zxassign.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<ZxAssignment*> g_assignment{nullptr};
std::atomic<bool> g_develop{false};

ZxAssignment* current() {
  ZxAssignment* a = g_assignment.load(std::memory_order_acquire);
  if (!a) {
    std::fputs("ERROR: couldn't obtain assignment\n", stderr);
    std::fflush(stderr);
  }
  return a;
}

}  // namespace

void _zx_set_assign(ZxAssignment* assignment) {
  // Release pairs with the acquire loads: a thread that sees the pointer also sees what was
  // written to the assignment before.
  g_assignment.store(assignment, std::memory_order_release);
  if (assignment && assignment->develop()) g_develop.store(true);
}

void _zx_set_jobid(int, int) {}

int zxjobid() {
  ZxAssignment* a = current();
  return a ? a->job().id() : 0;
}

int zxsubid() {
  ZxAssignment* a = current();
  return a ? a->subjob().id() : 0;
}

ZxJob* zxjobobj() {
  ZxAssignment* a = current();
  return a ? &a->job() : nullptr;
}

ZxSubjob* zxsubjobobj() {
  ZxAssignment* a = current();
  return a ? &a->subjob() : nullptr;
}

ZxAssignment* _zx_assignment() {
  return g_assignment.load(std::memory_order_acquire);
}

bool _zx_dev_env() {
  return g_develop.load();
}

void _zx_set_dev_env() {
  g_develop.store(true);
}

void _zx_reset_assign_state() {
  g_assignment.store(nullptr);
  g_develop.store(false);
}
