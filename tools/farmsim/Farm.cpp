#include "Farm.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "FarmConfig.h"
#include "FarmImages.h"
#include "FarmSeed.h"
#include "FarmText.h"
#include "ZxAccess.h"
#include "ZxAdminOrder.h"
#include "ZxAdminResult.h"
#include "ZxAssignment.h"
#include "ZxBumpCommand.h"
#include "ZxCommand.h"
#include "ZxDataTableList.h"
#include "ZxDomain.h"
#include "ZxDuty.h"
#include "ZxError.h"
#include "ZxFault.h"
#include "ZxFilter.h"
#include "ZxHistory.h"
#include "ZxHostList.h"
#include "ZxHostname.h"
#include "ZxIntro.h"
#include "ZxJobId.h"
#include "ZxLog.h"
#include "ZxLogList.h"
#include "ZxModifyCommand.h"
#include "ZxOrder.h"
#include "ZxQuery.h"
#include "ZxRange.h"
#include "ZxResourceList.h"
#include "ZxResult.h"
#include "ZxStringList.h"
#include "ZxSupe.h"
#include "ZxTime.h"
#include "ZxValue.h"
#include "ZxWorkId.h"

namespace farmsim {

namespace {

constexpr long long kNever = std::numeric_limits<long long>::max();

// MAC address texts alike but for the letter case of their hexadecimal digits.
bool sameMac(const std::string& a, const std::string& b) {
  return !a.empty() && a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Request tags of the farm protocol that the simulator answers.
enum Tag : int {
  kOk = 1,
  kRefused = 3,
  kError = 4,
  kJobInfo = 100,
  kHostInfo = 101,
  kHistory = 103,
  kStdout = 104,
  kStderr = 105,
  kQueueSummary = 106,
  kTime = 107,
  kAssignments = 108,
  kFarmInfo = 109,
  kConfig = 111,
  kDuties = 112,
  kQueueTally = 115,
  kIsAdmin = 117,
  kBanned = 118,
  kTagValues = 119,
  kSubmit = 200,
  kModify = 211,
  kBump = 223,
  kSubmitFlagged = 232,
  kPing = 400,
  kDiscover = 401,
  kRequestWork = 600,
  kReportWork = 602,
  kCallbackRemove = 802,
  kPermissions = 1000,
  kWorkerDelete = 1001,
  kJobOrder = 1002,
  kHostOrder = 1003,
  kUsers = 1008,
  kPassword = 1011,
  kWorkerQueue = 1019,
  kResources = 1020,
  kModes = 1022,
  kAdminText = 1025,
  kWorkerLock = 1026,
  kWorkerReboot = 1030,
  kWorkerShutdown = 1031,
  kSupervisors = 1035,
  kWorkerUndelete = 1038,
  kAdminOrder = 1040,
};

constexpr int kRejectSubmit = 0x1;
constexpr int kStopActivity = 0x2;

// Codes of the error table.
constexpr int kAccessDenied = 2054;
constexpr int kMessageInvalid = 3055;
constexpr int kNoJobs = 3056;
constexpr int kNotAccepting = 3057;
constexpr int kNoHosts = 3061;
constexpr int kNoSuchJob = 3063;
constexpr int kText = 100000;

std::unique_ptr<ZxMessage> answer(int tag, ZxPack* content = nullptr) {
  auto m = std::make_unique<ZxMessage>(tag);
  if (content) m->content(content);
  return m;
}

std::unique_ptr<ZxMessage> failure(int code, const char* text = nullptr) {
  auto* e = new ZxError(code);
  if (text) e->set("ERROR", text);
  return answer(kError, e);
}

// The request's content when it is the class the tag calls for.
template <class T>
T* contentAs(ZxMessage& m, int typeId) {
  ZxPack* c = m.content();
  if (!c || c->type() != typeId || m.contenttype() != typeId) return nullptr;
  return static_cast<T*>(c);
}

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : text) {
    if (ch == ',') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else if (ch != ' ') {
      cur += ch;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

bool inList(const std::string& list, const std::string& name) {
  for (const std::string& s : splitList(list))
    if (s == name) return true;
  return false;
}

// Whether one filter value matches a record's text: "=" exact (a range of numbers for ids),
// "~" and "%" substring, ">" and "<" numeric.
bool matchValue(const std::string& have, const ZxField& f, const std::string& sign, bool numeric) {
  const std::string want = str(f.value());
  const std::string s = f.sign().length() ? str(f.sign()) : sign;
  if (s == "~" || s == "%" || s == "*") return have.find(want) != std::string::npos;
  if (numeric && (s == ">" || s == "<")) {
    const long a = std::atol(have.c_str()), b = std::atol(want.c_str());
    return s == ">" ? a > b : a < b;
  }
  if (numeric && ZxRange::isrange(f.value())) {
    ZxRange r(f.value());
    return r.has(std::atoi(have.c_str()));
  }
  return have == want;
}

// A record passes when every filter it knows has a matching value (negated filters none).
template <class Get>
bool passes(const ZxFilterList& filters, Get get) {
  for (int i = 0; i < filters.length(); ++i) {
    const ZxFilter* f = filters.get(i);
    if (!f) continue;
    bool numeric = false;
    std::string have;
    if (!get(str(f->name()), have, numeric)) continue;  // a field the simulator does not keep
    bool any = false;
    for (int k = 0; k < f->fields().length() && !any; ++k)
      if (const ZxField* v = f->fields().get(k))
        any = matchValue(have, *v, str(f->sign()), numeric);
    if (any == (f->neg() != 0)) return false;
  }
  return true;
}

bool statusMatches(const ZxStatus& s, const std::string& want) {
  return s.equals(ZxString(want.c_str()));
}

}  // namespace

Farm::Farm(const FarmOptions& options, FarmClock& clock)
    : _options(options), _clock(clock), _random(options.seed), _users(options.users) {
  if (_options.slots < 1) _options.slots = 1;
  if (_options.frameMinSec < 1) _options.frameMinSec = 1;
  if (_options.frameMaxSec < _options.frameMinSec) _options.frameMaxSec = _options.frameMinSec;
  if (_options.warmUpSec < 0) _options.warmUpSec = 0;
  if (_options.newJobEverySec < 0) _options.newJobEverySec = 0;
  _speed = _clock.speed() > 0 ? _clock.speed() : 1;
  // Whole seconds, read before the clock: no record is ever dated after the wall clock's now.
  const long long wallMs = static_cast<long long>(std::time(nullptr)) * 1000;
  const long long warmUpMs = _options.warmUpSec * 1000LL;
  _originMs = _clock.nowMs() - warmUpMs;
  _startWallMs = wallMs - static_cast<long long>(std::ceil(static_cast<double>(warmUpMs) / _speed));
  _lastMs = _originMs;
  _nextArrivalMs = _options.newJobEverySec ? _originMs + _options.newJobEverySec * 1000LL : kNever;
  _workers.resize(static_cast<size_t>(std::max(0, _options.workers)) +
                  (_options.localWorker.empty() ? 0 : 1));
  for (int i = 0; i < workerCount(); ++i) {
    Worker& w = _workers[static_cast<size_t>(i)];
    w.slots = _options.slots;
    w.slotRun.assign(static_cast<size_t>(w.slots), -1);
    w.host.name(workerName(i));
    w.host.address(workerAddress(i));
    w.host.macaddress(workerMac(i));
    w.host.cluster("/sim");
    w.host.groups("sim");
    w.host.state(ZxState(1));
    w.host.jobtypes("cmdline,cmdrange");
    w.host.description("simulated worker");
    char props[160];
    std::snprintf(props, sizeof props,
                  "host.processors=%d,host.memory=16384,host.os=%s,host.kiln_version=8.1-0",
                  w.slots, i < _options.winntWorkers ? "winnt" : "linux");
    w.host.properties(props);
  }
}

Farm::~Farm() = default;

ZxString Farm::workerName(int i) const {
  if (!_options.localWorker.empty() && i == _options.workers)
    return ZxString(_options.localWorker.c_str());
  char name[32];
  std::snprintf(name, sizeof name, i < 99 ? "sim-w%02d" : "sim-w%d", i + 1);
  return name;
}

// 127.0.1.1 onwards: the whole of 127/8 is loopback, so every worker has an address of its own
// and its daemon answers on the one worker port.
ZxAddress Farm::workerAddress(int i) const {
  const uint32_t a = (127u << 24) | ((1u + static_cast<uint32_t>(i) / 254u) << 8) |
                     (1u + static_cast<uint32_t>(i) % 254u);
  return ZxAddress(static_cast<int>(a));
}

ZxMacAddress Farm::workerMac(int i) const {
  char mac[24];
  std::snprintf(mac, sizeof mac, "02:5A:00:00:%02X:%02X", ((i + 1) >> 8) & 255, (i + 1) & 255);
  return ZxMacAddress(mac);
}

ZxMacAddress Farm::supervisorMac() {
  return ZxMacAddress("02:5A:00:00:00:00");
}

int Farm::farmAt(long long ms) const {
  const double wallMs =
      static_cast<double>(_startWallMs) + static_cast<double>(ms - _originMs) / _speed;
  return static_cast<int>(static_cast<long long>(std::floor(wallMs / 1000)) - ZxTime::kEpoch);
}

int Farm::farmNow() {
  std::lock_guard<std::mutex> g(_mutex);
  return farmAt(_lastMs);
}

void Farm::failRate(double rate) {
  std::lock_guard<std::mutex> g(_mutex);
  _options.failRate = rate;
}

int Farm::dispatchedTo(int i) {
  std::lock_guard<std::mutex> g(_mutex);
  return i >= 0 && i < workerCount() ? _workers[static_cast<size_t>(i)].dispatched : 0;
}

std::vector<HistoryEntry> Farm::history(int jobid) {
  std::lock_guard<std::mutex> g(_mutex);
  std::vector<HistoryEntry> out;
  for (const Note& n : _history)
    if (n.jobid == jobid)
      out.push_back({n.jobid, n.subid, n.stamp, _texts.text(n.workid), _texts.text(n.comment)});
  return out;
}

void Farm::note(int jobid, int subid, const std::string& workid, const std::string& text) {
  _history.push_back({jobid, subid, farmAt(_lastMs), _texts.hold(workid), _texts.hold(text)});
}

std::unique_ptr<ZxJob> Farm::fullJob(const JobRec& r) const {
  auto job = std::make_unique<ZxJob>(*r.job);
  r.frames.fill(job->agenda());
  return job;
}

void Farm::keepImage(JobRec& r, int item) {
  const auto seen = std::find(r.images.begin(), r.images.end(), item);
  if (seen != r.images.end()) r.images.erase(seen);
  r.images.push_back(item);
  while (static_cast<int>(r.images.size()) > std::max(_options.frameImagesPerJob, 1)) {
    removeFrameImage(_options.frameImages, r.job->id(), r.frames.name(r.images.front()));
    r.images.erase(r.images.begin());
  }
}

// ---- time ---------------------------------------------------------------------------------

void Farm::tick() {
  std::lock_guard<std::mutex> g(_mutex);
  advanceTo(_clock.nowMs());
}

// Runs end and new jobs arrive in the order of their times, and each freed slot takes new work
// at the moment it was freed, so a large step of the clock gives the same farm as many small
// ones.
void Farm::advanceTo(long long now) {
  dispatch(_lastMs);  // what waited since the last moment starts then, not now
  for (;;) {
    int next = -1;
    long long at = kNever;
    for (const auto& [id, run] : _runs)
      if (run.endMs < at) at = run.endMs, next = id;
    const bool arrival = _nextArrivalMs <= at;
    if (arrival) at = _nextArrivalMs;
    if (at > now) break;
    _lastMs = std::max(_lastMs, at);
    if (arrival)
      newJobArrives();
    else
      finishRun(next, at);
    dispatch(at);
  }
  // Nothing changed since the last pass, so no further work can start now.
  _lastMs = std::max(_lastMs, now);
}

void Farm::newJobArrives() {
  ZxJobList jobs;
  jobs.append(sampleJob(_nextJob - 1));
  submit(jobs, "farmsim", nullptr);
  _nextArrivalMs += _options.newJobEverySec * 1000LL;
}

// Higher priority first, then the order the jobs came in.
bool Farm::runsFirst(const JobRec* a, const JobRec* b) {
  if (a->job->priority() != b->job->priority()) return a->job->priority() > b->job->priority();
  return a->order < b->order;
}

int Farm::pendingItem(const JobRec& r) const {
  for (int i = 0; i < r.frames.size(); ++i)
    if (r.frames.status(i) == ZxStatus::kPending) return i;
  return -1;
}

bool Farm::eligible(const JobRec& r, const Worker& w) const {
  const std::string name = str(w.host.name());
  if (r.job->hosts().length() && !inList(str(r.job->hosts()), name)) return false;
  if (r.job->omithosts().length() && inList(str(r.job->omithosts()), name)) return false;
  return true;
}

bool Farm::takesWork(const Worker& w, int slot) {
  return !w.down && !w.banned && !w.lockedAll && !w.lockedSlots.count(slot) &&
         w.slotRun[static_cast<size_t>(slot)] < 0;
}

void Farm::dispatch(long long now) {
  if (_modes & kStopActivity) return;
  // Mostly every slot is busy: then the jobs need not be looked at, let alone ordered.
  bool anyFree = false;
  for (int slot = 0; slot < _options.slots && !anyFree; ++slot)
    for (const Worker& w : _workers) anyFree = anyFree || takesWork(w, slot);
  if (!anyFree) return;
  std::vector<JobRec*> ready;
  for (auto& [id, r] : _jobs)
    if (r.hold == Hold::kNone && pendingItem(r) >= 0) ready.push_back(&r);
  if (ready.empty()) return;
  std::stable_sort(ready.begin(), ready.end(), runsFirst);
  // Slot by slot across the workers, so work spreads over the farm.
  for (int slot = 0; slot < _options.slots; ++slot) {
    for (int wi = 0; wi < workerCount(); ++wi) {
      Worker& w = _workers[static_cast<size_t>(wi)];
      if (!takesWork(w, slot)) continue;
      for (JobRec* r : ready) {
        const int item = pendingItem(*r);
        if (item < 0 || !eligible(*r, w) || r->live >= r->job->cpus()) continue;
        startRun(*r, item, r->nextSubid++, wi, slot, now);
        break;
      }
    }
  }
}

// Every run on the worker stops, and its item waits for another slot.
void Farm::requeueRuns(Worker& w, const char* why) {
  for (int run : std::vector<int>(w.slotRun))
    if (run >= 0) {
      const int job = _runs[run].job;
      stopRun(run, ZxStatus::kPending, ZxStatus::kKilled, why);
      if (auto it = _jobs.find(job); it != _jobs.end()) refresh(it->second);
    }
}

void Farm::startRun(JobRec& r, int item, int subid, int wi, int slot, long long now) {
  Worker& w = _workers[static_cast<size_t>(wi)];
  ZxJob& job = *r.job;
  ZxWork frame = r.frames.get(item);
  ZxWork* work = &frame;
  std::uniform_int_distribution<int> seconds(_options.frameMinSec, _options.frameMaxSec);
  std::bernoulli_distribution fails(std::clamp(_options.failRate, 0.0, 1.0));
  Run run;
  run.job = job.id();
  run.item = item;
  run.subid = subid;
  run.worker = wi;
  run.slot = slot;
  run.endMs = now + seconds(_random) * 1000LL;
  run.fail = fails(_random);
  const int id = _nextRun++;
  _runs[id] = run;
  ++r.live;
  w.slotRun[static_cast<size_t>(slot)] = id;
  changed(FarmChange::Kind::kWorkerChanged, wi);
  ++w.dispatched;

  const ZxTime start(farmAt(now));
  work->status(ZxStatus(ZxStatus::kRunning));
  work->subid(subid);
  work->host(w.host.name());
  work->address(w.host.address());
  work->macaddress(w.host.macaddress());
  work->timestart(start);
  work->timecomplete(ZxTime(0));  // an earlier run's end is not this one's
  work->count(work->count() + 1);
  r.frames.set(item, frame);
  ZxSubjob* sub = nullptr;
  for (int i = 0; i < job.subjobs().length() && !sub; ++i)
    if (ZxSubjob* s = job.subjobs().get(i); s && s->id() == subid) sub = s;
  if (!sub) {
    sub = new ZxSubjob;
    sub->id(subid);
    sub->pid(job.id());
    sub->host(w.host.name());
    sub->address(w.host.address());
    sub->macaddress(w.host.macaddress());
    sub->timestart(start);
    char alloc[40];
    std::snprintf(alloc, sizeof alloc, "host.processor_%d=1", slot);
    sub->allocations(alloc);
    job.subjobs().append(sub);
    note(job.id(), subid, "", "instance started (" + str(w.host.name()) + ")");
  }
  sub->status(ZxStatus(ZxStatus::kRunning));
  if (job.timestart().value() == 0) job.timestart(start);
  const std::string name = str(work->name());
  std::string& out = r.out[subid];
  out += "got work: " + std::to_string(job.id()) + ":" + name + " - running\n";
  out += "rendering frame " + name + " on " + str(w.host.name()) + "\n";
  note(job.id(), subid, name, "work started (" + str(w.host.name()) + ")");
  refresh(r);
}

// The run of the item ended at `at`, however it ended: so a done item's run time is never
// measured from this run's start to an earlier run's end.
void Farm::endWork(ZxWork& work, long long at) {
  work.timecomplete(ZxTime(farmAt(at)));
  work.timecumulative(work.timecumulative() +
                      (work.timecomplete().value() - work.timestart().value()));
}

void Farm::finishRun(int runId, long long at) {
  auto it = _runs.find(runId);
  if (it == _runs.end()) return;
  const Run run = it->second;
  _runs.erase(it);
  Worker& w = _workers[static_cast<size_t>(run.worker)];
  w.slotRun[static_cast<size_t>(run.slot)] = -1;
  changed(FarmChange::Kind::kWorkerChanged, run.worker);
  auto jr = _jobs.find(run.job);
  if (jr == _jobs.end()) return;
  JobRec& r = jr->second;
  --r.live;
  if (run.item < 0 || run.item >= r.frames.size()) return;
  ZxWork frame = r.frames.get(run.item);
  ZxWork* work = &frame;
  const std::string name = str(work->name());
  // A failed item runs again while the job's retries of it last.
  const bool retry = run.fail && work->count() <= r.job->retrywork();
  work->status(ZxStatus(retry      ? ZxStatus::kPending
                        : run.fail ? ZxStatus::kFailed
                                   : ZxStatus::kComplete));
  endWork(*work, at);
  work->percent(run.fail ? work->percent() : 100);
  r.frames.set(run.item, frame);
  if (run.fail) {
    r.err[run.subid] += "ERROR: frame " + name + " failed: exit code 1\n";
    note(run.job, run.subid, name, "work failed (exit code 1)");
    if (retry) note(run.job, run.subid, name, "work retried automatically");
  } else {
    r.out[run.subid] += "frame " + name + " complete\n";
    note(run.job, run.subid, name, "work complete");
    // As a render's runtime reports the images it wrote.
    const bool image = !_options.frameImages.empty() &&
                       !writeFrameImage(_options.frameImages, run.job, name).empty();
    r.frames.setOutput(run.item,
                       image ? FrameTable::Output::kImageFile : FrameTable::Output::kStandIn);
    if (image) keepImage(r, run.item);
  }
  // As a worker's runtime does between items: what ends the item's part of the log.
  r.out[run.subid] +=
      "requesting work for: " + std::to_string(run.job) + "." + std::to_string(run.subid) + "\n";
  // The instance takes the job's next item on the same slot when it may; otherwise it ends.
  const int next = pendingItem(r);
  const bool slotFree = !w.down && !w.banned && !w.lockedAll && !w.lockedSlots.count(run.slot);
  if (next >= 0 && r.hold == Hold::kNone && slotFree && eligible(r, w) &&
      !(_modes & kStopActivity)) {
    startRun(r, next, run.subid, run.worker, run.slot, at);
    return;
  }
  for (int i = 0; i < r.job->subjobs().length(); ++i) {
    ZxSubjob* s = r.job->subjobs().get(i);
    if (!s || s->id() != run.subid) continue;
    s->status(ZxStatus(ZxStatus::kComplete));
    s->timecomplete(ZxTime(farmAt(at)));
  }
  note(run.job, run.subid, "", "instance complete");
  refresh(r);
}

void Farm::stopRun(int runId, int status, int instanceStatus, const char* why) {
  auto it = _runs.find(runId);
  if (it == _runs.end()) return;
  const Run run = it->second;
  _runs.erase(it);
  _workers[static_cast<size_t>(run.worker)].slotRun[static_cast<size_t>(run.slot)] = -1;
  changed(FarmChange::Kind::kWorkerChanged, run.worker);
  auto jr = _jobs.find(run.job);
  if (jr == _jobs.end()) return;
  JobRec& r = jr->second;
  --r.live;
  if (run.item >= 0 && run.item < r.frames.size()) {
    ZxWork work = r.frames.get(run.item);
    work.status(ZxStatus(status));
    endWork(work, _lastMs);
    r.frames.set(run.item, work);
    note(run.job, run.subid, str(work.name()), std::string("work ") + why);
  }
  for (int i = 0; i < r.job->subjobs().length(); ++i) {
    ZxSubjob* s = r.job->subjobs().get(i);
    if (!s || s->id() != run.subid) continue;
    s->status(ZxStatus(instanceStatus));
    s->timecomplete(ZxTime(farmAt(_lastMs)));
  }
  r.err[run.subid] += std::string("INFO: instance ") + why + "\n";
}

void Farm::stopJobRuns(JobRec& r, int status, int instanceStatus, const char* why) {
  std::vector<int> ids;
  for (const auto& [id, run] : _runs)
    if (run.job == r.job->id()) ids.push_back(id);
  for (int id : ids) stopRun(id, status, instanceStatus, why);
}

void Farm::refresh(JobRec& r) {
  ZxJob& job = *r.job;
  changed(FarmChange::Kind::kJobChanged, job.id());
  ZxStatusTally todo, cpus;
  for (int i = 0; i < r.frames.size(); ++i) todo.add(r.frames.status(i), 1);
  for (int i = 0; i < job.subjobs().length(); ++i)
    if (const ZxSubjob* s = job.subjobs().get(i)) cpus.add(s->status().integervalue(), 1);
  job.todotally() = todo;
  job.cpustally() = cpus;
  const bool wasDone = job.status().done() && !job.status().none();
  int status;
  if (r.hold == Hold::kKilled) {
    status = ZxStatus::kKilled;
  } else if (r.hold == Hold::kRetired) {
    status = ZxStatus::kComplete;
  } else if (todo.running() > 0) {
    status = ZxStatus::kRunning;
  } else if (r.hold == Hold::kSuspended) {
    status = ZxStatus::kSuspended;
  } else if (r.hold == Hold::kBlocked) {
    status = ZxStatus::kBlocked;
  } else if (todo.active() > 0) {
    status = ZxStatus::kPending;
  } else if (todo.failed() > 0) {
    status = ZxStatus::kFailed;
  } else if (todo.killed() > 0) {
    status = ZxStatus::kKilled;
  } else {
    status = ZxStatus::kComplete;
  }
  job.status(ZxStatus(status));
  job.lastupdate(ZxTime(farmAt(_lastMs)));
  const bool done = ZxStatus(status).done();
  if (done && !wasDone) {
    job.timecomplete(ZxTime(farmAt(_lastMs)));
    note(job.id(), -1, "", std::string("job ") + ZxStatus::name(status));
  } else if (!done) {
    job.timecomplete(ZxTime(0));
  }
}

// ---- the change feed ----------------------------------------------------------------------

void Farm::changed(FarmChange::Kind kind, int id) {
  _changes.note(kind, id);
  if (_onChange) _onChange();
}

void Farm::onChange(std::function<void()> listener) {
  std::lock_guard<std::mutex> g(_mutex);
  _onChange = std::move(listener);
}

std::vector<FarmChange> Farm::takeChanges() {
  std::lock_guard<std::mutex> g(_mutex);
  std::vector<FarmChange> out;
  for (const auto& [kind, id] : _changes.take()) {
    FarmChange change;
    change.kind = kind;
    switch (kind) {
      case FarmChange::Kind::kJobChanged: {
        const auto it = _jobs.find(id);
        if (it == _jobs.end()) continue;
        change.jobid = id;
        change.job = fullJob(it->second);
        break;
      }
      case FarmChange::Kind::kJobRemoved:
        change.jobid = id;
        break;
      case FarmChange::Kind::kWorkerChanged:
        change.host = std::make_unique<ZxHost>();
        hostView(id, *change.host);
        change.worker = str(change.host->name());
        break;
      case FarmChange::Kind::kWorkerRemoved:
        change.worker = str(_workers[static_cast<size_t>(id)].host.name());
        break;
    }
    out.push_back(std::move(change));
  }
  return out;
}

// ---- requests -----------------------------------------------------------------------------

std::unique_ptr<ZxMessage> Farm::handle(const Peer& peer, ZxMessage& request) {
  std::lock_guard<std::mutex> g(_mutex);
  advanceTo(std::max(_lastMs, _clock.nowMs()));
  Reply reply;
  switch (peer.role) {
    case Role::kSupervisor:
      reply = supervisor(request, request.user());
      break;
    case Role::kSubPort:
      reply = subport(request);
      break;
    case Role::kWorker:
      reply = worker(peer.worker, request);
      break;
  }
  if (!reply) reply = failure(kMessageInvalid);
  reply->kilndomain(ZxString(_options.domain.c_str()));
  reply->kilnregion(ZxString(_options.region.c_str()));
  reply->macaddress(peer.role == Role::kWorker && peer.worker >= 0 && peer.worker < workerCount()
                        ? workerMac(peer.worker)
                        : supervisorMac());
  return reply;
}

std::unique_ptr<ZxMessage> Farm::supervisor(ZxMessage& request, const ZxString& user) {
  const int tag = request.tag();
  if ((tag >= 201 && tag <= 231 && tag != kModify && tag != kBump) && tag != kSubmit)
    return jobCommand(tag, request);
  if (tag >= 604 && tag <= 615) return workCommand(tag, request);
  switch (tag) {
    case kJobInfo:
      return jobQuery(request, false);
    case kJobOrder:
      return jobQuery(request, true);
    case kHostInfo:
    case kHostOrder:
      return hostQuery(request, false);
    case kBanned:
      return hostQuery(request, true);
    case kSubmit:
    case kSubmitFlagged:
      return submitReply(request, user);
    case kModify:
      return modify(request);
    case kBump:
      return bump(request);
    case kTime:
      return answer(kOk, new ZxTime(farmAt(_lastMs)));
    case kPing:
      // Version, build and platform first: clients read the words of the introduction.
      return answer(kOk, new ZxIntro(ZxString((_options.version +
                                               " 1 Linux farmsim: a simulated supervisor with " +
                                               "its workers on loopback")
                                                  .c_str())));
    case kDiscover: {
      return answer(kDiscover, new ZxDomain(ZxString(_options.domain.c_str()),
                                            ZxString(_options.region.c_str()), 1));
    }
    case kQueueSummary:
    case kQueueTally:
      return answer(kOk, new ZxDataTableList);
    case kDuties:
      return dutyReply();
    case kResources:
      return answer(kOk, new ZxResourceList);
    case kFarmInfo: {
      auto* l = new ZxStringList;
      l->append(new ZxString("farmsim"));
      return answer(kOk, l);
    }
    case kConfig:
      return answer(kOk, supervisorConfig(_options));
    case kIsAdmin: {
      auto* names = contentAs<ZxStringList>(request, zxtype::ZxStringList);
      const ZxString* who = names && names->length() ? names->get(0) : nullptr;
      return answer(kOk, new ZxValue(who && _users.isAdmin(str(*who)) ? "1" : "0"));
    }
    case kTagValues: {
      auto* names = contentAs<ZxStringList>(request, zxtype::ZxStringList);
      const ZxString* which = names && names->length() ? names->get(0) : nullptr;
      std::set<std::string> values;
      for (auto& [id, r] : _jobs) {
        if (!which) break;
        const std::string t = str(*which);
        const ZxJob& j = *r.job;
        const ZxString* v = t == "prod_show"     ? &j.prod_show()
                            : t == "prod_shot"   ? &j.prod_shot()
                            : t == "prod_seq"    ? &j.prod_seq()
                            : t == "prod_client" ? &j.prod_client()
                            : t == "prod_dept"   ? &j.prod_dept()
                                                 : nullptr;
        if (v && v->length()) values.insert(str(*v));
      }
      auto* l = new ZxStringList;
      for (const std::string& v : values) l->append(new ZxString(v.c_str()));
      return answer(kOk, l);
    }
    case kUsers: {
      auto* l = new ZxAccessList;
      _users.list(*l);
      return answer(kOk, l);
    }
    case kPermissions: {
      auto* order = contentAs<ZxAdminOrder>(request, zxtype::ZxAdminOrder);
      if (!order) return failure(kMessageInvalid);
      switch (_users.apply(*order, str(user))) {
        case FarmUsers::Verdict::kApplied:
          return answer(kOk);
        case FarmUsers::Verdict::kNotAdmin:
          return answer(kRefused, new ZxError(kAccessDenied));
        default:
          return failure(kAccessDenied);
      }
    }
    case kSupervisors: {
      auto* l = new ZxSupeList;
      auto* s = new ZxSupe;
      s->name("127.0.0.1");
      s->domain(ZxString(_options.domain.c_str()));
      s->region(ZxString(_options.region.c_str()));
      s->state(ZxState(1));
      s->address(ZxAddress(static_cast<int>(0x7f000001)));
      s->total(workerCount());
      l->append(s);
      return answer(kOk, l);
    }
    case kWorkerLock:
    case kWorkerReboot:
    case kWorkerShutdown:
    case kWorkerQueue:
      return workerOrder(tag, request);
    case kWorkerDelete:
    case kWorkerUndelete:
      return workerNames(tag, request);
    case kModes: {
      auto* l = contentAs<ZxStringList>(request, zxtype::ZxStringList);
      if (!l || l->length() < 2 || !l->get(0) || !l->get(1)) return failure(kMessageInvalid);
      const int bits = l->get(1)->integervalue();
      if (str(*l->get(0)) == "set")
        _modes |= bits;
      else
        _modes &= ~bits;
      return answer(kOk);
    }
    case kAdminOrder:
      return answer(kOk, new ZxAdminResult);
    case kPassword:
      return password(request);
    case kAdminText:
    case kCallbackRemove:
    case 801:  // callbacks
    case 803:  // events
    case 900:  // job variables
    case 901:
    case 902:
    case 1004:  // worker configurations
    case 1014:  // global resources
    case 1032:
    case 1100:  // posts
    case 1102:
      return answer(kOk, tag == kCallbackRemove ? new ZxResult : nullptr);
    case kHistory:
      return historyReply(request);
    case kStdout:
    case kStderr:
      return logReply(request, tag == kStdout ? 1 : 2);
    default:
      return failure(kText, "request not supported by the simulator");
  }
}

// The history of the command's jobs (of one instance when the id names one), oldest first.
std::unique_ptr<ZxMessage> Farm::historyReply(ZxMessage& request) {
  ZxCommand* c = contentAs<ZxCommand>(request, zxtype::ZxCommand);
  if (!c) return failure(kMessageInvalid);
  auto* list = new ZxHistoryList;
  for (int i = 0; i < c->jobids().length(); ++i) {
    const ZxJobId* id = c->jobids().get(i);
    if (!id) continue;
    for (const Note& h : _history) {
      if (h.jobid != id->id() || (id->subid() >= 0 && h.subid != id->subid())) continue;
      auto* r = new ZxHistory;
      r->jobid(h.jobid);
      r->subid(h.subid);
      r->stamp(ZxTime(h.stamp));
      r->comment(ZxString(_texts.text(h.comment).c_str()));
      r->workid(ZxString(_texts.text(h.workid).c_str()));
      list->append(r);
    }
  }
  return answer(kOk, list);
}

// What the instances of the command's jobs wrote, one log per instance: the bytes from the
// "pos" filter's position, at most the "len" filter's count of them.
std::unique_ptr<ZxMessage> Farm::logReply(ZxMessage& request, int kind) {
  ZxCommand* c = contentAs<ZxCommand>(request, zxtype::ZxCommand);
  if (!c) return failure(kMessageInvalid);
  long long pos = 0, len = -1;
  for (int i = 0; i < c->filters().length(); ++i) {
    const ZxFilter* f = c->filters().get(i);
    const ZxField* v = f ? f->fields().get(0) : nullptr;
    if (!v) continue;
    if (str(f->name()) == "pos") pos = std::max(0, v->value().integervalue());
    if (str(f->name()) == "len") len = v->value().integervalue();
  }
  auto* list = new ZxLogList;
  for (int i = 0; i < c->jobids().length(); ++i) {
    const ZxJobId* id = c->jobids().get(i);
    auto it = id ? _jobs.find(id->id()) : _jobs.end();
    if (it == _jobs.end()) continue;
    for (const auto& [subid, text] : kind == 1 ? it->second.out : it->second.err) {
      if (id->subid() >= 0 && subid != id->subid()) continue;
      auto* log = new ZxLog;
      log->jobid(id->id());
      log->subid(subid);
      log->logtype(kind);
      log->fullsize(static_cast<int64_t>(text.size()));
      if (pos < static_cast<long long>(text.size())) {
        const std::string slice = text.substr(
            static_cast<size_t>(pos), len < 0 ? std::string::npos : static_cast<size_t>(len));
        log->data(slice.data(), static_cast<int>(slice.size()));
      }
      list->append(log);
    }
  }
  return answer(kOk, list);
}

std::unique_ptr<ZxMessage> Farm::jobQuery(ZxMessage& request, bool ordered) {
  ZxQuery* q = contentAs<ZxQuery>(request, zxtype::ZxQuery);
  ZxQuery none;
  if (!q) q = &none;
  // Agenda items and instances go out only when the query asks for them (or names no fields).
  bool lists = q->fields().length() == 0;
  for (int i = 0; i < q->fields().length(); ++i)
    if (const ZxField* f = q->fields().get(i)) {
      // A field "*" arrives as the sign "*" with no value.
      const std::string n = str(f->sign()) + str(f->value());
      lists = lists || n == "agenda" || n == "subjobs" || n == "*";
    }
  std::vector<const JobRec*> hits;
  for (const auto& [id, r] : _jobs) {
    const ZxJob& j = *r.job;
    bool keep = passes(q->filters(), [&](const std::string& name, std::string& have, bool& num) {
      num = false;
      if (name == "id" || name == "jobid") {
        have = std::to_string(j.id()), num = true;
      } else if (name == "pid") {
        have = std::to_string(j.pid()), num = true;
      } else if (name == "priority") {
        have = std::to_string(j.priority()), num = true;
      } else if (name == "user") {
        have = str(j.user());
      } else if (name == "name") {
        have = str(j.name());
      } else if (name == "cluster") {
        have = str(j.cluster());
      } else if (name == "status") {
        return false;  // matched below: status words include the groups
      } else {
        return false;
      }
      return true;
    });
    for (int i = 0; keep && i < q->filters().length(); ++i) {
      const ZxFilter* f = q->filters().get(i);
      if (!f || str(f->name()) != "status") continue;
      bool any = false;
      for (int k = 0; k < f->fields().length() && !any; ++k)
        if (const ZxField* v = f->fields().get(k)) any = statusMatches(j.status(), str(v->value()));
      keep = any != (f->neg() != 0);
    }
    if (keep) hits.push_back(&r);
  }
  if (ordered) std::stable_sort(hits.begin(), hits.end(), runsFirst);
  if (q->limit() > 0 && static_cast<int>(hits.size()) > q->limit())
    hits.resize(static_cast<size_t>(q->limit()));
  auto* list = new ZxJobList;
  for (const JobRec* r : hits) {
    auto* j = new ZxJob(*r->job);
    j->password(ZxString());
    if (lists)
      r->frames.fill(j->agenda());
    else
      j->subjobs().clear();
    list->append(j);
  }
  return answer(kOk, list);
}

// One duty per running instance: its job, the instance and the worker it runs on.
std::unique_ptr<ZxMessage> Farm::dutyReply() {
  auto* list = new ZxDutyList;
  for (const auto& [id, run] : _runs) {
    auto jr = _jobs.find(run.job);
    if (jr == _jobs.end()) continue;
    auto* duty = new ZxDuty;
    ZxJob& job = *jr->second.job;
    duty->job() = job;
    jr->second.frames.fill(duty->job().agenda());
    for (int i = 0; i < job.subjobs().length(); ++i)
      if (const ZxSubjob* s = job.subjobs().get(i); s && s->id() == run.subid) duty->subjob() = *s;
    hostView(run.worker, duty->host());
    list->append(duty);
  }
  return answer(kOk, list);
}

bool Farm::loadPasswordKey(const std::string& path, std::string& error) {
  std::lock_guard<std::mutex> g(_mutex);
  return _passwords.loadKey(path, error);
}

void Farm::passwordReply(int tag) {
  std::lock_guard<std::mutex> g(_mutex);
  _passwords.replyTag(tag);
}

std::vector<PasswordRecord> Farm::passwords() {
  std::lock_guard<std::mutex> g(_mutex);
  return _passwords.records();
}

std::unique_ptr<ZxMessage> Farm::password(ZxMessage& request) {
  auto* order = contentAs<ZxAdminOrder>(request, zxtype::ZxAdminOrder);
  if (!order) return failure(kMessageInvalid);
  const int tag = _passwords.take(*order);
  if (tag == kOk) return answer(kOk);
  return tag == kRefused ? answer(kRefused) : failure(kAccessDenied, "password not taken");
}

std::vector<Modification> Farm::modifications() {
  std::lock_guard<std::mutex> lock(_mutex);
  return _modifications;
}

std::vector<PermissionChange> Farm::permissionChanges() {
  std::lock_guard<std::mutex> lock(_mutex);
  return _users.changes();
}

int Farm::userListings() {
  std::lock_guard<std::mutex> lock(_mutex);
  return _users.listings();
}

void Farm::setPermissions(const std::string& user, int word) {
  std::lock_guard<std::mutex> lock(_mutex);
  _users.setPermissions(user, word);
}

void Farm::setAdmin(const std::string& user, bool admin) {
  std::lock_guard<std::mutex> lock(_mutex);
  _users.setAdmin(user, admin);
}

std::vector<InstanceRow> Farm::instances() {
  std::lock_guard<std::mutex> lock(_mutex);
  std::vector<InstanceRow> rows;
  for (const auto& [id, r] : _jobs)
    for (int i = 0; i < r.job->subjobs().length(); ++i)
      if (const ZxSubjob* s = r.job->subjobs().get(i))
        rows.push_back(
            {id, s->id(), static_cast<int>(s->address().value()), s->status().integervalue()});
  return rows;
}

void Farm::hostView(int wi, ZxHost& out) {
  const Worker& w = _workers[static_cast<size_t>(wi)];
  out = w.host;
  int used = 0;
  for (int run : w.slotRun) used += run >= 0;
  // Each busy slot holds an equal share of the memory and one core, as "used/total".
  constexpr int memoryMb = 16384;
  char res[160];
  std::snprintf(res, sizeof res, "host.processors=%d/%d,host.memory=%d/%d,host.cores=%d/%d", used,
                w.slots, memoryMb / w.slots * used, memoryMb, used, w.slots);
  out.resources(res);
  out.state(ZxState(w.down ? 257 : 1));
  std::string locks = w.watchdogLock;
  if (w.lockedAll) locks += (locks.empty() ? "" : ",") + std::string("host.processor_all=1");
  for (int s : w.lockedSlots)
    locks += (locks.empty() ? "" : ",") + std::string("host.processor_") + std::to_string(s) + "=1";
  out.locks(ZxString(locks.c_str()));
  out.lastupdate(ZxTime(farmAt(_lastMs)));
  out.subjobs().clear();
  for (int run : w.slotRun) {
    auto it = _runs.find(run);
    if (it == _runs.end()) continue;
    auto jr = _jobs.find(it->second.job);
    if (jr == _jobs.end()) continue;
    for (int i = 0; i < jr->second.job->subjobs().length(); ++i)
      if (const ZxSubjob* s = jr->second.job->subjobs().get(i); s && s->id() == it->second.subid)
        out.subjobs().append(new ZxSubjob(*s));
  }
}

std::unique_ptr<ZxMessage> Farm::hostQuery(ZxMessage& request, bool bannedOnly) {
  ZxQuery* q = contentAs<ZxQuery>(request, zxtype::ZxQuery);
  ZxQuery none;
  if (!q) q = &none;
  auto* list = new ZxHostList;
  for (int wi = 0; wi < workerCount(); ++wi) {
    const Worker& w = _workers[static_cast<size_t>(wi)];
    if (bannedOnly != w.banned) continue;
    const bool keep =
        passes(q->filters(), [&](const std::string& name, std::string& have, bool& num) {
          num = false;
          if (name == "name") {
            have = str(w.host.name());
          } else if (name == "address") {
            have = str(w.host.address().stringvalue());
          } else if (name == "macaddress") {
            have = str(w.host.macaddress().value());
          } else if (name == "cluster") {
            have = str(w.host.cluster());
          } else if (name == "state") {
            have = w.down ? "down" : "active";
          } else {
            return false;
          }
          return true;
        });
    if (!keep) continue;
    auto* h = new ZxHost;
    hostView(wi, *h);
    list->append(h);
    if (q->limit() > 0 && list->length() >= q->limit()) break;
  }
  return answer(kOk, list);
}

void Farm::submit(ZxJobList& jobs, const ZxString& user, ZxJobList* added) {
  for (int i = 0; i < jobs.length(); ++i) {
    const ZxJob* in = jobs.get(i);
    if (!in) continue;
    const int id = _nextJob++;
    JobRec r(_texts, _options.frameImages, id);
    r.job = std::make_unique<ZxJob>(*in);
    ZxJob& j = *r.job;
    j.id(id);
    // A job submitted without a process group is a group of its own.
    if (j.pgrp() <= 0) j.pgrp(j.id());
    j.password(ZxString());  // never kept
    if (j.user().length() == 0) j.user(user.length() ? user : ZxString("farmsim"));
    if (j.name().length() == 0) j.name(ZxString(("job " + std::to_string(j.id())).c_str()));
    if (j.priority() < 0) j.priority(50);
    j.subjobs().clear();
    j.timesubmit(ZxTime(farmAt(_lastMs)));
    j.timestart(ZxTime(0));
    j.timecomplete(ZxTime(0));
    // A job without agenda items has one for its range's frames, or one item.
    if (j.agenda().length() == 0) {
      ZxRange range;
      if (j.range().length() && range.add(j.range()) && range.length() > 0) {
        for (int k = 0; k < range.length() && k < 100000; ++k) {
          auto* w = new ZxWork;
          w->name(ZxString(std::to_string(range.get(k)).c_str()));
          j.agenda().append(w);
        }
      } else {
        auto* w = new ZxWork;
        w->name("1");
        j.agenda().append(w);
      }
    }
    r.frames.reserve(j.agenda().length());
    for (int k = 0; k < j.agenda().length(); ++k) {
      ZxWork* w = j.agenda().get(k);
      if (!w) continue;
      w->pid(j.id());
      w->id(r.frames.size());
      w->subid(-1);
      w->host(ZxString());
      if (!w->status().blocked()) w->status(ZxStatus(ZxStatus::kPending));
      r.frames.append(*w);
    }
    j.agenda().clear();
    j.todo(r.frames.size());
    if (j.status().blocked()) r.hold = Hold::kBlocked;
    r.order = _nextOrder++;
    _users.add(str(j.user()));
    note(j.id(), -1, "", "job submitted (" + str(j.user()) + ")");
    refresh(r);
    if (added) added->append(fullJob(r).release());
    _jobs.insert_or_assign(id, std::move(r));
  }
}

std::unique_ptr<ZxMessage> Farm::submitReply(ZxMessage& request, const ZxString& user) {
  if (_modes & kRejectSubmit) return failure(kNotAccepting);
  ZxJobList* jobs = contentAs<ZxJobList>(request, zxtype::ZxJobList);
  if (!jobs) return failure(kNoJobs);
  auto* added = new ZxJobList;
  submit(*jobs, user, added);
  dispatch(_lastMs);
  return answer(kOk, added);
}

// Job commands: the request's tag is the action.
std::unique_ptr<ZxMessage> Farm::jobCommand(int action, ZxMessage& request) {
  ZxCommand* c = contentAs<ZxCommand>(request, zxtype::ZxCommand);
  if (!c) return failure(kMessageInvalid);
  auto* result = new ZxResult;
  std::unique_ptr<ZxMessage> reply = answer(kOk, result);
  for (int i = 0; i < c->jobids().length(); ++i) {
    const ZxJobId* id = c->jobids().get(i);
    if (!id) continue;
    auto it = _jobs.find(id->id());
    if (it == _jobs.end()) {
      auto* f = new ZxFault;
      f->error() = ZxError(kNoSuchJob);
      f->jobids().append(new ZxJobId(*id));
      result->faults().append(f);
      continue;
    }
    JobRec& r = it->second;
    auto each = [&](auto fn) {
      for (int k = 0; k < r.frames.size(); ++k) {
        ZxWork w = r.frames.get(k);
        fn(w);
        r.frames.set(k, w);
      }
    };
    const char* what = "";
    switch (action) {
      case 201:  // remove
        stopJobRuns(r, ZxStatus::kKilled, ZxStatus::kKilled, "removed");
        removeFrameImages(_options.frameImages, id->id());
        note(id->id(), -1, "", "job removed");
        result->jobids().append(new ZxJobId(id->id()));
        _jobs.erase(it);
        changed(FarmChange::Kind::kJobRemoved, id->id());
        continue;
      case 207:                  // kill
      case 226:                  // fail
        if (id->subid() >= 0) {  // one instance: its item goes back to the queue
          for (auto& [rid, run] : std::map<int, Run>(_runs))
            if (run.job == id->id() && run.subid == id->subid())
              stopRun(rid, ZxStatus::kPending, ZxStatus::kKilled, "killed");
          what = "instance killed";
          break;
        }
        stopJobRuns(r, action == 207 ? ZxStatus::kKilled : ZxStatus::kFailed, ZxStatus::kKilled,
                    action == 207 ? "killed" : "failed");
        each([&](ZxWork& w) {
          if (w.status().active())
            w.status(ZxStatus(action == 207 ? ZxStatus::kKilled : ZxStatus::kFailed));
        });
        if (action == 207) r.hold = Hold::kKilled;
        what = action == 207 ? "job killed" : "job failed";
        break;
      case 208:  // interrupt
      case 209:  // preempt
      case 219:  // requeue
      case 224:  // migrate
        stopJobRuns(r, ZxStatus::kPending, ZxStatus::kKilled, "requeued");
        what = "job requeued";
        break;
      case 210:  // block
        if (r.hold == Hold::kNone) r.hold = Hold::kBlocked;
        what = "job blocked";
        break;
      case 215:  // unblock
        if (r.hold == Hold::kBlocked) r.hold = Hold::kNone;
        what = "job unblocked";
        break;
      case 216:  // suspend: running items keep their remaining time
        for (auto& [rid, run] : _runs)
          if (run.job == id->id() && run.remainingMs < 0) {
            run.remainingMs = std::max(0LL, run.endMs - _lastMs);
            run.endMs = kNever;
            r.frames.setStatus(run.item, ZxStatus::kSuspended);
          }
        if (r.hold == Hold::kNone || r.hold == Hold::kBlocked) r.hold = Hold::kSuspended;
        what = "job suspended";
        break;
      case 217:  // resume
        for (auto& [rid, run] : _runs)
          if (run.job == id->id() && run.remainingMs >= 0) {
            run.endMs = _lastMs + run.remainingMs;
            run.remainingMs = -1;
            r.frames.setStatus(run.item, ZxStatus::kRunning);
          }
        if (r.hold == Hold::kSuspended) r.hold = Hold::kNone;
        what = "job resumed";
        break;
      case 220:  // retry: failed and killed items run again
        each([](ZxWork& w) {
          if (w.status().failed() || w.status().killed()) w.status(ZxStatus(ZxStatus::kPending));
        });
        if (r.hold == Hold::kKilled || r.hold == Hold::kRetired) r.hold = Hold::kNone;
        what = "job retried";
        break;
      case 221:  // resubmit
      case 231:  // reset
        stopJobRuns(r, ZxStatus::kPending, ZxStatus::kKilled, "reset");
        each([](ZxWork& w) { w.status(ZxStatus(ZxStatus::kPending)); });
        r.hold = Hold::kNone;
        what = "job reset";
        break;
      case 225:  // shove: to the front of the queue, at once
        r.order = -(++_nextOrder);
        if (r.hold == Hold::kBlocked) r.hold = Hold::kNone;
        what = "job shoved";
        break;
      case 227:  // retire: what has not run is settled as done
        each([](ZxWork& w) {
          if (w.status().pending() || w.status().blocked()) w.status(ZxStatus(ZxStatus::kComplete));
        });
        r.hold = Hold::kRetired;
        what = "job retired";
        break;
      default:
        what = "";
        break;
    }
    if (*what) note(id->id(), -1, "", what);
    refresh(r);
    result->jobids().append(new ZxJobId(*id));
  }
  dispatch(_lastMs);
  return reply;
}

std::unique_ptr<ZxMessage> Farm::workCommand(int action, ZxMessage& request) {
  ZxCommand* c = contentAs<ZxCommand>(request, zxtype::ZxCommand);
  if (!c) return failure(kMessageInvalid);
  auto* result = new ZxResult;
  std::unique_ptr<ZxMessage> reply = answer(kOk, result);
  for (int i = 0; i < c->workids().length(); ++i) {
    const ZxWorkId* wid = c->workids().get(i);
    if (!wid) continue;
    auto it = _jobs.find(wid->id());
    const int item = it != _jobs.end() ? it->second.frames.find(wid->name()) : -1;
    if (item < 0) {
      auto* f = new ZxFault;
      f->error() = ZxError(kNoSuchJob);
      f->workids().append(new ZxWorkId(*wid));
      result->faults().append(f);
      continue;
    }
    JobRec& r = it->second;
    ZxWork frame = r.frames.get(item);
    ZxWork* work = &frame;
    int runId = -1;
    for (const auto& [rid, run] : _runs)
      if (run.job == wid->id() && run.item == item) runId = rid;
    const char* what = "";
    switch (action) {
      case 604:  // retry
        if (work->status().done()) work->status(ZxStatus(ZxStatus::kPending));
        if (r.hold == Hold::kKilled || r.hold == Hold::kRetired) r.hold = Hold::kNone;
        what = "work retried";
        break;
      case 605:  // kill
        if (runId >= 0) {
          stopRun(runId, ZxStatus::kKilled, ZxStatus::kKilled, "killed");
          frame = r.frames.get(item);
        }
        if (work->status().active()) work->status(ZxStatus(ZxStatus::kKilled));
        what = "work killed";
        break;
      case 606:  // interrupt
      case 607:  // preempt
      case 613:  // requeue
        if (runId >= 0) {
          stopRun(runId, ZxStatus::kPending, ZxStatus::kKilled, "requeued");
          frame = r.frames.get(item);
        }
        what = "work requeued";
        break;
      case 608:  // block
        if (work->status().pending()) work->status(ZxStatus(ZxStatus::kBlocked));
        what = "work blocked";
        break;
      case 610:  // unblock
        if (work->status().blocked()) work->status(ZxStatus(ZxStatus::kPending));
        what = "work unblocked";
        break;
      case 614:  // complete
      case 615:  // retire
        if (runId >= 0) {
          stopRun(runId, ZxStatus::kComplete, ZxStatus::kComplete, "completed");
          frame = r.frames.get(item);
        }
        work->status(ZxStatus(ZxStatus::kComplete));
        what = "work completed";
        break;
      default:
        break;
    }
    r.frames.set(item, frame);
    if (*what) note(wid->id(), -1, str(work->name()), what);
    refresh(r);
    result->workids().append(new ZxWorkId(*wid));
  }
  dispatch(_lastMs);
  return reply;
}

namespace {

// The job fields a modify request may name, each copying its value from the request's job.
using Modifier = std::function<void(ZxJob&, const ZxJob&)>;

// clang-format off
#define FARM_MODIFY(field) \
  {#field, [](ZxJob& job, const ZxJob& from) { job.field(from.field()); }}
// clang-format on

const std::map<std::string, Modifier>& modifiers() {
  static const std::map<std::string, Modifier> table = {
      FARM_MODIFY(name),
      FARM_MODIFY(label),
      FARM_MODIFY(priority),
      FARM_MODIFY(cpus),
      FARM_MODIFY(max_cpus),
      FARM_MODIFY(retrywork),
      FARM_MODIFY(retrywork_delay),
      FARM_MODIFY(hosts),
      FARM_MODIFY(groups),
      FARM_MODIFY(omithosts),
      FARM_MODIFY(omitgroups),
      FARM_MODIFY(cluster),
      FARM_MODIFY(hostorder),
      FARM_MODIFY(requirements),
      FARM_MODIFY(reservations),
      FARM_MODIFY(restrictions),
      FARM_MODIFY(pgrp),
      FARM_MODIFY(timeout),
      FARM_MODIFY(agenda_timeout),
      FARM_MODIFY(prod_show),
      FARM_MODIFY(prod_seq),
      FARM_MODIFY(prod_shot),
      FARM_MODIFY(prod_dept),
      FARM_MODIFY(prod_client),
      FARM_MODIFY(prod_custom1),
      FARM_MODIFY(prod_custom2),
      FARM_MODIFY(prod_custom3),
      FARM_MODIFY(prod_custom4),
      FARM_MODIFY(prod_custom5),
      FARM_MODIFY(preflights),
      FARM_MODIFY(postflights),
      FARM_MODIFY(agenda_preflights),
      FARM_MODIFY(agenda_postflights),
      FARM_MODIFY(account),
      FARM_MODIFY(notes),
      FARM_MODIFY(mailaddress),
      // The variables are replaced; the working folder and mask stay the job's.
      {"env", [](ZxJob& job, const ZxJob& from) { job.env().modify(from.env()); }},
  };
  return table;
}

#undef FARM_MODIFY

}  // namespace

std::unique_ptr<ZxMessage> Farm::modify(ZxMessage& request) {
  ZxModifyCommand* c = contentAs<ZxModifyCommand>(request, zxtype::ZxModifyCommand);
  if (!c) return failure(kMessageInvalid);
  auto* result = new ZxResult;
  std::unique_ptr<ZxMessage> reply = answer(kOk, result);
  const ZxJob& v = c->job();
  Modification seen;
  seen.job = v;
  for (int i = 0; i < c->jobids().length(); ++i)
    if (const ZxJobId* id = c->jobids().get(i)) seen.jobIds.push_back(id->id());
  for (int k = 0; k < c->fields().length(); ++k)
    if (const ZxField* f = c->fields().get(k)) seen.fields.push_back(str(f->value()));
  _modifications.push_back(std::move(seen));
  for (int i = 0; i < c->jobids().length(); ++i) {
    const ZxJobId* id = c->jobids().get(i);
    auto it = id ? _jobs.find(id->id()) : _jobs.end();
    if (it == _jobs.end()) continue;
    ZxJob& j = *it->second.job;
    std::string changed;
    for (int k = 0; k < c->fields().length(); ++k) {
      const ZxField* f = c->fields().get(k);
      if (!f) continue;
      const std::string n = str(f->value());
      const auto apply = modifiers().find(n);
      if (apply == modifiers().end()) continue;
      apply->second(j, v);
      changed += (changed.empty() ? "" : ",") + n;
    }
    note(j.id(), -1, "", "job modified (" + changed + ")");
    refresh(it->second);
    result->jobids().append(new ZxJobId(id->id()));
  }
  dispatch(_lastMs);
  return reply;
}

std::unique_ptr<ZxMessage> Farm::bump(ZxMessage& request) {
  ZxBumpCommand* c = contentAs<ZxBumpCommand>(request, zxtype::ZxBumpCommand);
  if (!c) return failure(kMessageInvalid);
  auto* result = new ZxResult;
  std::unique_ptr<ZxMessage> reply = answer(kOk, result);
  for (int i = 0; i < c->jobids().length(); ++i) {
    const ZxJobId* id = c->jobids().get(i);
    auto it = id ? _jobs.find(id->id()) : _jobs.end();
    if (it == _jobs.end()) continue;
    it->second.order = c->direction() == 2 ? ++_nextOrder + (1LL << 40) : -(++_nextOrder);
    note(id->id(), -1, "", c->direction() == 2 ? "job moved to bottom" : "job moved to top");
    result->jobids().append(new ZxJobId(id->id()));
  }
  return reply;
}

std::vector<int> Farm::matchWorkers(const ZxFilterList& filters) {
  std::vector<int> out;
  for (int wi = 0; wi < workerCount(); ++wi) {
    const Worker& w = _workers[static_cast<size_t>(wi)];
    bool known = false;
    const bool keep = passes(filters, [&](const std::string& name, std::string& have, bool& num) {
      num = false;
      if (name == "name") {
        have = str(w.host.name());
      } else if (name == "address") {
        // The lock request writes the address as its signed 32-bit value.
        have = std::to_string(static_cast<int>(w.host.address().value()));
        const ZxField* f = nullptr;
        for (int i = 0; i < filters.length() && !f; ++i)
          if (filters.get(i) && str(filters.get(i)->name()) == "address")
            f = filters.get(i)->fields().get(0);
        if (f && ZxAddress::isaddress(f->value())) have = str(w.host.address().stringvalue());
      } else if (name == "macaddress") {
        have = str(w.host.macaddress().value());
      } else {
        return false;
      }
      known = true;
      return true;
    });
    if (keep && known) out.push_back(wi);
  }
  return out;
}

// Lock texts are comma lists of "host.processor_N=1" (lock slot N), "=0" (free it), with
// "host.processor_all" for every slot. A watchdog lock ("host.processor_all=watchdog N") is the
// Windows worker's own business: it is kept as sent and reported back, locking no slot here;
// any other lock text replaces it.
bool Farm::applyLock(Worker& w, const ZxString& lock) {
  if (str(lock).find("watchdog") != std::string::npos) {
    w.watchdogLock = str(lock);
    return true;
  }
  w.watchdogLock.clear();
  bool any = false;
  for (const std::string& item : splitList(str(lock))) {
    const size_t eq = item.find('=');
    const std::string key = item.substr(0, eq);
    const bool on = eq != std::string::npos && item.substr(eq + 1) != "0";
    const std::string prefix = "host.processor_";
    if (key.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string which = key.substr(prefix.size());
    if (which == "all") {
      w.lockedAll = on;
      if (!on) w.lockedSlots.clear();
      any = true;
    } else if (!which.empty() && which.find_first_not_of("0123456789") == std::string::npos) {
      const int slot = std::atoi(which.c_str());
      if (slot >= w.slots) continue;
      if (on)
        w.lockedSlots.insert(slot);
      else
        w.lockedSlots.erase(slot);
      any = true;
    }
  }
  return any;
}

std::unique_ptr<ZxMessage> Farm::workerOrder(int tag, ZxMessage& request) {
  ZxOrder* o = contentAs<ZxOrder>(request, zxtype::ZxOrder);
  if (!o) return failure(kMessageInvalid);
  const std::vector<int> hits = matchWorkers(o->filters());
  if (hits.empty()) return failure(kNoHosts);
  auto* result = new ZxResult;
  std::unique_ptr<ZxMessage> reply = answer(kOk, result);
  for (int wi : hits) {
    Worker& w = _workers[static_cast<size_t>(wi)];
    if (tag == kWorkerLock) {
      if (!applyLock(w, o->lock())) continue;
    } else if (tag == kWorkerReboot || tag == kWorkerShutdown) {
      requeueRuns(w, tag == kWorkerReboot ? "requeued: worker rebooted" : "requeued: worker down");
      w.down = tag == kWorkerShutdown;
    }
    changed(FarmChange::Kind::kWorkerChanged, wi);
    result->hostnames().append(new ZxHostname(w.host.name()));
  }
  dispatch(_lastMs);
  return reply;
}

// Removing a worker bans it from the farm; restoring it lets it take work again. Removing names
// the workers; restoring names them by MAC address, as the banned list shows them, or by name.
std::unique_ptr<ZxMessage> Farm::workerNames(int tag, ZxMessage& request) {
  ZxStringList* names = contentAs<ZxStringList>(request, zxtype::ZxStringList);
  if (!names) return failure(kMessageInvalid);
  for (int i = 0; i < names->length(); ++i) {
    const ZxString* n = names->get(i);
    if (!n) continue;
    for (int wi = 0; wi < workerCount(); ++wi) {
      Worker& w = _workers[static_cast<size_t>(wi)];
      const bool byMac =
          tag == kWorkerUndelete && sameMac(str(*n), str(w.host.macaddress().value()));
      if (!(w.host.name() == *n) && !byMac) continue;
      w.banned = tag == kWorkerDelete;
      if (w.banned) requeueRuns(w, "requeued: worker removed");
      // The lists show the farm's workers; a removed one leaves them until it is restored.
      changed(w.banned ? FarmChange::Kind::kWorkerRemoved : FarmChange::Kind::kWorkerChanged, wi);
    }
  }
  dispatch(_lastMs);
  return answer(kOk);
}

// ---- the sub-port: a job that runs for real asks for its items and reports them ----------

std::unique_ptr<ZxMessage> Farm::subport(ZxMessage& request) {
  switch (request.tag()) {
    case kRequestWork:
      return requestWork(request);
    case kReportWork:
      return reportWork(request);
    case kPing:
      return answer(kOk, new ZxIntro("farmsim sub-port 8.1-0"));
    default:
      return failure(kText, "request not supported by the simulator");
  }
}

std::unique_ptr<ZxMessage> Farm::requestWork(ZxMessage& request) {
  ZxJobId* id = contentAs<ZxJobId>(request, zxtype::ZxJobId);
  if (!id) return failure(kMessageInvalid);
  auto* work = new ZxWork;
  auto it = _jobs.find(id->id());
  const int item =
      it == _jobs.end() || it->second.hold != Hold::kNone ? -1 : pendingItem(it->second);
  if (item < 0) {
    work->pid(id->id());
    work->status(ZxStatus(ZxStatus::kComplete));  // nothing left: the job is done
    return answer(kOk, work);
  }
  ZxWork w = it->second.frames.get(item);
  w.status(ZxStatus(ZxStatus::kRunning));
  w.subid(id->subid());
  w.timestart(ZxTime(farmAt(_lastMs)));
  it->second.frames.set(item, w);
  note(id->id(), id->subid(), str(w.name()), "work handed out");
  refresh(it->second);
  *work = w;
  return answer(kOk, work);
}

std::unique_ptr<ZxMessage> Farm::reportWork(ZxMessage& request) {
  ZxWork* in = contentAs<ZxWork>(request, zxtype::ZxWork);
  if (!in) return failure(kMessageInvalid);
  auto it = _jobs.find(in->pid());
  if (it == _jobs.end()) return failure(kNoSuchJob);
  FrameTable& frames = it->second.frames;
  for (int k = 0; k < frames.size(); ++k) {
    if (frames.name(k) != str(in->name())) continue;
    ZxWork w = frames.get(k);
    w.status(in->status());
    w.seq(in->seq());
    if (in->host().length()) w.host(in->host());
    if (w.status().done()) w.timecomplete(ZxTime(farmAt(_lastMs)));
    frames.set(k, w);
    note(in->pid(), in->subid(), str(w.name()), "work reported " + str(in->status().value()));
  }
  refresh(it->second);
  return answer(kOk);
}

// ---- a worker's own daemon ----------------------------------------------------------------

bool Farm::answers(const Peer& peer) {
  if (peer.role != Role::kWorker) return true;
  std::lock_guard<std::mutex> g(_mutex);
  return peer.worker < 0 || peer.worker >= workerCount() ||
         !_workers[static_cast<size_t>(peer.worker)].down;
}

std::unique_ptr<ZxMessage> Farm::worker(int wi, ZxMessage& request) {
  if (wi < 0 || wi >= workerCount()) return failure(kNoHosts);
  Worker& w = _workers[static_cast<size_t>(wi)];
  switch (request.tag()) {
    case kPing: {
      // Version, build and platform first, as a worker daemon introduces itself.
      const std::string os =
          str(w.host.properties()).find("host.os=winnt") != std::string::npos ? "winnt" : "linux";
      return answer(kOk,
                    new ZxIntro(ZxString(
                        ("8.1-0 100 " + os + " farmsim worker " + str(w.host.name())).c_str())));
    }
    case kHostInfo: {
      auto* h = new ZxHost;
      hostView(wi, *h);
      return answer(kOk, h);
    }
    case kConfig:
      return answer(kOk, workerConfig(str(w.host.name()), w.slots));
    case kAssignments:
      return answer(kOk, new ZxAssignmentList);
    case 1033:  // properties
    case 1034:  // resources
    case 1051:
    case 1052:
    case 1010:  // variables
    case 206:   // an instance's report
    case kReportWork:
      return answer(kOk);
    default:
      return failure(kText, "request not supported by the simulated worker");
  }
}

}  // namespace farmsim
