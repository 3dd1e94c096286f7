#include "FarmSeed.h"

#include <string>

#include "FarmDependency.h"
#include "ZxCallback.h"
#include "ZxPackage.h"

namespace farmsim {

namespace {

void takeAll(ZxJobList& from, ZxJobList& out) {
  while (from.length() > 0) {
    if (ZxJob* j = from.shift()) out.append(j);
  }
}

// Frames 1 to `frames`, named on the record and in the package, as a job of the submission form
// has them: a job saved to a file and loaded back into the form brings its range.
void giveRange(ZxJob& j, int frames) {
  const ZxString range(("1-" + std::to_string(frames)).c_str());
  j.range(range);
  ZxPackage package;
  package.set("range", range);
  j.package(package);
}

}  // namespace

bool loadSeed(const std::string& path, ZxJobList& out) {
  const ZxString file(path.c_str());
  {
    ZxJobList list;
    if (list.recover(file) && list.length() > 0) return takeAll(list, out), true;
  }
  {
    ZxJobList list;
    if (list.recoverXML(file) && list.length() > 0) return takeAll(list, out), true;
  }
  for (int xml = 0; xml < 2; ++xml) {
    auto* job = new ZxJob;
    const int read = xml ? job->recoverXML(file) : job->recover(file);
    if (read && job->name().length() > 0) {
      out.append(job);
      return true;
    }
    delete job;
  }
  return false;
}

ZxJob* sampleJob(int i) {
  static const char* const kShows[] = {"comets", "harbour", "lanterns", "orchard"};
  static const char* const kKinds[] = {"comp", "light", "fx", "anim", "render"};
  auto* j = new ZxJob;
  const std::string show = kShows[i % 4];
  const std::string kind = kKinds[i % 5];
  const int frames = 4 + (i * 3) % 9;
  j->name(ZxString((show + " " + kind + " sh" + std::to_string(10 * (i + 1))).c_str()));
  j->user("farmsim");
  j->prototype("cmdrange");
  j->prod_show(ZxString(show.c_str()));
  j->prod_shot(ZxString(("sh" + std::to_string(10 * (i + 1))).c_str()));
  j->priority(40 + (i % 3) * 10);
  j->cpus(2);
  // Some jobs retry a failed frame once or twice, the others leave it failed.
  j->retrywork(i % 3);
  giveRange(*j, frames);
  for (int f = 1; f <= frames; ++f) {
    auto* w = new ZxWork;
    w->name(ZxString(std::to_string(f).c_str()));
    j->agenda().append(w);
  }
  return j;
}

void sampleJobs(int count, ZxJobList& out) {
  for (int i = 0; i < count; ++i) out.append(sampleJob(i));
}

void dependencyGroup(int firstId, ZxJobList& out) {
  struct Step {
    const char* label;
    // Callback triggers; "#n" becomes the id of the group's n-th job.
    const char* triggers;
  };
  static const Step kSteps[] = {
      {"plate", ""},
      {"track", "done-job-#0"},
      {"roto", "complete-work-plate"},
      {"paint", "done-job-#2 complete-job-#1"},
      {"anim", "done-job-track"},
      {"fx", "complete-subjob-anim done-job-#1"},
      {"light", "done-job-#4 failed-job-#5"},
      {"lookdev", "complete-job-anim"},
      {"render", "done-job-light done-work-#7 killed-job-fx"},
      {"comp", "done-job-render complete-work-#3"},
      {"grade", "done-job-#9"},
      {"deliver", "complete-job-grade done-job-comp done-job-self"},
  };
  int index = 0;
  for (const Step& step : kSteps) {
    auto* j = new ZxJob;
    j->name(ZxString(("orchard sh40 " + std::string(step.label)).c_str()));
    j->label(ZxString(step.label));
    j->user("farmsim");
    j->prototype("cmdrange");
    j->prod_show("orchard");
    j->prod_shot("sh40");
    j->pgrp(firstId);
    j->priority(50);
    j->cpus(1);
    const int frames = 2 + index % 4;
    giveRange(*j, frames);
    std::string triggers;
    for (const char* c = step.triggers; *c; ++c) {
      if (*c == '#') {
        int n = 0;
        while (c[1] >= '0' && c[1] <= '9') n = n * 10 + (*++c - '0');
        triggers += std::to_string(firstId + n);
      } else {
        triggers += *c;
      }
    }
    if (!triggers.empty()) {
      // Each waits for the jobs its callbacks name, as a job graph's dependent job does.
      j->dependency(ZxString(dependencyOfTriggers(triggers).c_str()));
      auto* callback = new ZxCallback;
      callback->triggers(ZxString(triggers.c_str()));
      callback->code("pass");
      callback->languagestring("python");
      j->callbacks().append(callback);
    }
    out.append(j);
    ++index;
  }
}

}  // namespace farmsim
