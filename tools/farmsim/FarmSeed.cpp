#include "FarmSeed.h"

#include <string>

namespace farmsim {

namespace {

void takeAll(ZxJobList& from, ZxJobList& out) {
  while (from.length() > 0) {
    if (ZxJob* j = from.shift()) out.append(j);
  }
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

void sampleJobs(int count, ZxJobList& out) {
  static const char* const kShows[] = {"comets", "harbour", "lanterns", "orchard"};
  static const char* const kKinds[] = {"comp", "light", "fx", "anim", "render"};
  for (int i = 0; i < count; ++i) {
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
    j->range(ZxString(("1-" + std::to_string(frames)).c_str()));
    for (int f = 1; f <= frames; ++f) {
      auto* w = new ZxWork;
      w->name(ZxString(std::to_string(f).c_str()));
      j->agenda().append(w);
    }
    out.append(j);
  }
}

}  // namespace farmsim
