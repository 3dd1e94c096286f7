/*
 * Fills a list with logs, either those a command's agenda items and job ids ask for, or those
 * found by scanning a job's log directory. The command path works out one start and one read limit
 * from the filters and applies them to each log it builds. The directory path uses instance() to
 * pick out the job's own files before any log is created. Either way a new log is deleted here
 * when append() returns false.
 */
#include "ZxLogList.h"

#include <climits>

#include "ZxCommand.h"
#include "ZxDir.h"
#include "ZxFilter.h"

namespace {

// Reads the ASCII digits at position; false when there are none or their value passes INT_MAX.
bool digits(const ZxString& s, int& position, int& value) {
  int start = position;
  long long v = 0;
  bool fits = true;
  for (char c; (c = s.get(position)) >= '0' && c <= '9' && position < s.length(); ++position) {
    v = v * 10 + (c - '0');
    // Clamping keeps v from overflowing on a long run of digits, while position still moves past
    // the whole run.
    if (v > INT_MAX) {
      fits = false;
      v = INT_MAX;
    }
  }
  value = static_cast<int>(v);
  return position > start && fits;
}

}  // namespace

void ZxLogList::load(const ZxString& base, const ZxCommand& command, int cls) {
  load(base, command, ZxString(""), -1, cls);
}

void ZxLogList::load(const ZxString& base, const ZxCommand& command, const ZxString& message,
                     int maxlen, int cls) {
  int pos = 0;
  int len = -1;
  const ZxFilterList& filters = command.filters();
  for (int i = 0; i < filters.length(); ++i) {
    const ZxFilter* f = filters.get(i);
    if (f->fields().length() < 1) continue;
    if (f->name() == ZxString("pos"))
      pos = f->fields().get(0)->value().integervalue();
    else if (f->name() == ZxString("len"))
      len = f->fields().get(0)->value().integervalue();
  }

  // One unit past maxlen tells the caller that more was there; len -1 (all) always exceeds it.
  int limit = len;
  // As unsigned, -1 becomes the largest value: with maxlen 1000, a len of -1 or 5000 gives limit
  // 1001, while 200 stays 200.
  if (maxlen > 0 && static_cast<unsigned>(len) > static_cast<unsigned>(maxlen))
    limit = static_cast<int>(static_cast<unsigned>(maxlen) + 1u);

  auto add = [&](ZxLog* log) {
    if (maxlen > 0 && log->data().length() > maxlen) {
      log->append("\n");
      log->append(message);
      log->append("\n");
    }
    if (!append(log)) delete log;
  };

  const ZxWorkIdList& works = command.workids();
  for (int i = 0; i < works.length(); ++i) {
    const ZxWorkId* w = works.get(i);
    if (w->name().length() == 0) continue;
    add(new ZxLog(base, w->id(), w->name(), cls, pos, limit));
  }
  const ZxJobIdList& jobs = command.jobids();
  for (int i = 0; i < jobs.length(); ++i) {
    const ZxJobId* j = jobs.get(i);
    add(new ZxLog(base, j->id(), j->subid() < 0 ? 0 : j->subid(), cls, pos, limit));
  }
}

int ZxLogList::instance(const ZxString& name, int job, ZxString& ext) {
  int position = 0;
  int value = 0;
  if (!digits(name, position, value) || value != job) return -1;
  // For "12345_3.out" position is 5 here, 6 at the instance number, 7 after it and 8 at the start
  // of the extension.
  ++position;  // the separator, whatever it is
  int sub = 0;
  if (!digits(name, position, sub)) return -1;
  ++position;
  ext = position < name.length() ? name.substr(position, name.length() - position) : ZxString("");
  return sub;
}

void ZxLogList::load(const ZxString& base, int job, int cls) {
  ZxDir dir(ZxLog::joblogdir(base, job));
  const ZxString want = ZxLog::logext(cls);
  for (int i = 0; i < dir.length(); ++i) {
    ZxString ext;
    int sub = instance(*dir.get(i), job, ext);
    if (sub < 0 || ext.length() == 0 || ext != want) continue;
    if (ZxLog* log = new ZxLog(base, job, sub, cls, 0, -1); !append(log)) delete log;
  }
}
