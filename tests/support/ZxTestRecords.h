#pragma once

// Stand-ins for farm records that lists and hashes hold, until the real classes exist.

#include "ZxHash.h"
#include "ZxList.h"
#include "ZxTypes.h"

namespace zxtest {

// A job record with a name (tag 1) and a priority (tag 2). Counts its live instances so that
// tests can see what a container deletes.
class Job : public ZxPack {
 public:
  static inline int live = 0;

  Job() { ++live; }
  Job(const char* name, int priority) : name(name), priority(priority) { ++live; }
  Job(const Job& o) : ZxPack(o), name(o.name), priority(o.priority) { ++live; }
  ~Job() override { --live; }

  int type() const override { return zxtype::ZxJob; }
  ZxString typeXML() const override { return "job"; }
  void encode() override {
    store(1, name);
    store(2, priority);
  }
  void decode() override {
    restore(1, name);
    restore(2, priority);
  }
  void copy(const Job& o) {
    name = o.name;
    priority = o.priority;
  }

  ZxString name;
  int priority = 0;
};

class JobList : public ZxList<Job> {
 public:
  int type() const override { return zxtype::ZxJobList; }
  ZxString typeXML() const override { return "job_list"; }
};

class JobLabelHash : public ZxHash<Job> {
 public:
  int type() const override { return zxtype::ZxJobLabelHash; }
  ZxString typeXML() const override { return "116"; }
};

}  // namespace zxtest
