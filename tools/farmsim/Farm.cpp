/*
 * Simulates a render farm in memory: submitted jobs are split into items, items occupy worker
 * slots for random lengths of time, and ends of runs and new arrivals are replayed in time order
 * when tick() moves the farm forward. advanceTo() picks the next event, finishRun() or
 * newJobArrives() applies it, and dispatch() fills free slots through startRun(). A live run is
 * held in three places that must agree: _runs, the worker's slotRun and the job's live count. Item
 * states sit in the job's frame table, so refresh() must follow a change of them to renew the
 * tallies and the job's status. Methods that lock _mutex call helpers that don't, and those
 * helpers need it held.
 */
#include "Farm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>

#include "FarmImages.h"
#include "FarmSeed.h"
#include "FarmText.h"
#include "ZxPackage.h"
#include "ZxRange.h"
#include "ZxTime.h"

namespace farmsim {

namespace {

// Spaces are dropped wherever they stand, inside a name too, and empty parts are skipped: "a, b,,c
// d" gives "a", "b" and "cd". Empty text gives an empty list.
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
  // The last part has no comma after it to push it.
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Compares whole entries with case, so "sim-w1" is not found in "sim-w10,sim-w11".
bool inList(const std::string& list, const std::string& name) {
  for (const std::string& s : splitList(list))
    if (s == name) return true;
  return false;
}

// A job's frame range as its package gives it, for a job that names none of its own: what the
// submission form writes.
ZxString packageRange(const ZxJob& job) {
  // The package is owned here and freed on return.
  const std::unique_ptr<ZxPackage> package(job.package());
  for (int i = 0; i < package->length(); ++i) {
    const ZxPackage* entry = package->get(i);
    if (entry && str(entry->name()) == "range") return entry->value();
  }
  return ZxString();
}

}  // namespace

// Puts the options in range, ties farm time to wall time and builds the workers. Farm time starts
// warmUpSec before the clock's present, so the first tick plays that stretch through. With a
// warm-up of 600 s at speed 60, _originMs lies 600000 farm ms back and _startWallMs 10000 wall ms
// back.
Farm::Farm(const FarmOptions& options, FarmClock& clock)
    : _options(options), _clock(clock), _random(options.seed), _users(options.users) {
  // hostView() divides by the slot count, and the run length distribution in startRun() needs its
  // minimum to be no larger than its maximum. The minimum is settled first because the maximum is
  // measured against it.
  if (_options.slots < 1) _options.slots = 1;
  if (_options.frameMinSec < 1) _options.frameMinSec = 1;
  if (_options.frameMaxSec < _options.frameMinSec) _options.frameMaxSec = _options.frameMinSec;
  if (_options.warmUpSec < 0) _options.warmUpSec = 0;
  if (_options.newJobEverySec < 0) _options.newJobEverySec = 0;
  // farmAt() divides by the speed, so zero or less becomes 1.
  _speed = _clock.speed() > 0 ? _clock.speed() : 1;
  // Whole seconds, read before the clock: no record is ever dated after the wall clock's now.
  const long long wallMs = static_cast<long long>(std::time(nullptr)) * 1000;
  const long long warmUpMs = _options.warmUpSec * 1000LL;
  _originMs = _clock.nowMs() - warmUpMs;
  // Rounding up can only move the start earlier, so the end of the warm-up is not dated after now:
  // 10000 ms at speed 3 becomes 3334, not 3333.
  _startWallMs = wallMs - static_cast<long long>(std::ceil(static_cast<double>(warmUpMs) / _speed));
  _lastMs = _originMs;
  _nextArrivalMs = _options.newJobEverySec ? _originMs + _options.newJobEverySec * 1000LL : kNever;
  // The local worker, when it has a name, takes the last place, at index _options.workers.
  _workers.resize(static_cast<size_t>(std::max(0, _options.workers)) +
                  (_options.localWorker.empty() ? 0 : 1));
  for (int i = 0; i < workerCount(); ++i) {
    Worker& w = _workers[static_cast<size_t>(i)];
    w.slots = _options.slots;
    // -1 marks a free slot; any other value is a key of _runs.
    w.slotRun.assign(static_cast<size_t>(w.slots), -1);
    w.host.name(workerName(i));
    w.host.address(workerAddress(i));
    w.host.macaddress(workerMac(i));
    w.host.cluster("/sim");
    w.host.groups("sim");
    w.host.state(ZxState(1));
    w.host.jobtypes("cmdline,cmdrange");
    w.host.description("simulated worker");
    // farmAt() reads _startWallMs, _originMs and _speed, so these have to be set before the loop.
    w.host.lastupdate(ZxTime(farmAt(_lastMs)));
    char props[160];
    std::snprintf(props, sizeof props,
                  "host.processors=%d,host.memory=16384,host.os=%s,host.kiln_version=8.1-0",
                  w.slots, i < _options.winntWorkers ? "winnt" : "linux");
    w.host.properties(props);
  }
}

Farm::~Farm() = default;

// Indexes count from 0 and names from 1: index 0 is "sim-w01", index 98 "sim-w99" and index 99
// "sim-w100".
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
  // The last byte runs from 1 to 254 and then carries into the third: index 253 ends in bytes 1
  // and 254, index 254 in 2 and 1.
  const uint32_t a = (127u << 24) | ((1u + static_cast<uint32_t>(i) / 254u) << 8) |
                     (1u + static_cast<uint32_t>(i) % 254u);
  return ZxAddress(static_cast<int>(a));
}

ZxMacAddress Farm::workerMac(int i) const {
  char mac[24];
  // The worker's number, i + 1, fills the last two bytes, which leaves zero to supervisorMac().
  // Index 255 gives 01:00, and the values stay distinct up to 65535 workers.
  std::snprintf(mac, sizeof mac, "02:5A:00:00:%02X:%02X", ((i + 1) >> 8) & 255, (i + 1) & 255);
  return ZxMacAddress(mac);
}

ZxMacAddress Farm::supervisorMac() {
  return ZxMacAddress("02:5A:00:00:00:00");
}

// Converts farm milliseconds to whole wall seconds counted from ZxTime::kEpoch. At speed 60, two
// events 120 farm seconds apart are dated 2 seconds apart, so close events can share a stamp.
int Farm::farmAt(long long ms) const {
  const double wallMs =
      static_cast<double>(_startWallMs) + static_cast<double>(ms - _originMs) / _speed;
  return static_cast<int>(static_cast<long long>(std::floor(wallMs / 1000)) - ZxTime::kEpoch);
}

// Gives the moment the farm was last advanced to, which can lag behind the clock until the next
// tick.
int Farm::farmNow() {
  std::lock_guard<std::mutex> g(_mutex);
  return farmAt(_lastMs);
}

// Runs already going keep the outcome drawn when they started; the new rate counts from the next
// startRun().
void Farm::failRate(double rate) {
  std::lock_guard<std::mutex> g(_mutex);
  _options.failRate = rate;
}

// Counts starts of runs, so an item that is retried counts again. An index out of range gives 0.
int Farm::dispatchedTo(int i) {
  std::lock_guard<std::mutex> g(_mutex);
  return i >= 0 && i < workerCount() ? _workers[static_cast<size_t>(i)].dispatched : 0;
}

// Notes hold handles into _texts, which are turned back into strings here, in the order they were
// recorded.
std::vector<HistoryEntry> Farm::history(int jobid) {
  std::lock_guard<std::mutex> g(_mutex);
  std::vector<HistoryEntry> out;
  for (const Note& n : _history)
    if (n.jobid == jobid)
      out.push_back({n.jobid, n.subid, n.stamp, _texts.text(n.workid), _texts.text(n.comment)});
  return out;
}

// The stamp comes from _lastMs, so that has to stand at the event's time before anything is noted;
// advanceTo() moves it before it calls finishRun(). A subid of -1 marks a note about the job as a
// whole.
void Farm::note(int jobid, int subid, const std::string& workid, const std::string& text) {
  _history.push_back({jobid, subid, farmAt(_lastMs), _texts.hold(workid), _texts.hold(text)});
}

// Searches notes from index `from` of _history onwards and matches only those about the job
// itself, with a negative subid and no work id.
bool Farm::toldSince(size_t from, int jobid, const std::string& text) const {
  for (size_t i = from; i < _history.size(); ++i) {
    const Note& n = _history[i];
    if (n.jobid == jobid && n.subid < 0 && n.workid == FarmTexts::kEmpty &&
        _texts.text(n.comment) == text)
      return true;
  }
  return false;
}

void Farm::noteInstanceState(int jobid, int subid, int status, const std::string& why) {
  note(jobid, subid, "",
       std::string("subjob state: ") + ZxStatus::name(status) +
           (why.empty() ? "" : " (" + why + ")"));
}

// submit() empties the stored job's agenda, so a full job is a copy with its items filled in from
// the frame table. The caller owns it.
std::unique_ptr<ZxJob> Farm::fullJob(const JobRec& r) const {
  auto job = std::make_unique<ZxJob>(*r.job);
  r.frames.fill(job->agenda());
  return job;
}

// r.images runs from the oldest to the newest, and an item written again moves to the end. With a
// limit of 2 and items 3, 5 kept, item 3 again gives 5, 3; then item 7 deletes the image of 5 and
// leaves 3, 7. At least one image is kept even when the option is zero or less.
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
    // An arrival due at the same moment as the end of a run goes first. With no runs and arrivals
    // switched off both times are kNever, and the test below leaves the loop before either is
    // used.
    const bool arrival = _nextArrivalMs <= at;
    if (arrival) at = _nextArrivalMs;
    // An event exactly at `now` is still handled; later ones wait for another tick.
    if (at > now) break;
    _lastMs = std::max(_lastMs, at);
    if (arrival)
      newJobArrives();
    else
      finishRun(next, at);
    // Passes the event's time and not `now`, so the next run is measured from the moment the slot
    // came free.
    dispatch(at);
  }
  // Nothing changed since the last pass, so no further work can start now.
  _lastMs = std::max(_lastMs, now);
}

void Farm::newJobArrives() {
  ZxJobList jobs;
  jobs.append(sampleJob(_nextJob - 1));
  submit(jobs, "farmsim", nullptr);
  // Adds to the planned arrival and not to the present, so arrivals keep their spacing after a
  // large step. The step is above zero here because the constructor sets kNever for an interval of
  // 0, and that lets advanceTo() move past this moment.
  _nextArrivalMs += _options.newJobEverySec * 1000LL;
}

// Higher priority first, then the order the jobs came in.
bool Farm::runsFirst(const JobRec* a, const JobRec* b) {
  if (a->job->priority() != b->job->priority()) return a->job->priority() > b->job->priority();
  return a->order < b->order;
}

// Takes the lowest pending index, or -1 when none is pending. A failed item put back for a retry
// therefore runs before pending items further down the table.
int Farm::pendingItem(const JobRec& r) const {
  for (int i = 0; i < r.frames.size(); ++i)
    if (r.frames.status(i) == ZxStatus::kPending) return i;
  return -1;
}

// An empty hosts list admits any worker, and omithosts wins when a worker is in both lists.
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

// Starts as much waiting work as the free slots allow, with runs timed from `now`. It leaves
// _lastMs alone, so callers set that themselves.
void Farm::dispatch(long long now) {
  if (_modes & kStopActivity) return;
  // Mostly every slot is busy: then the jobs need not be looked at, let alone ordered.
  bool anyFree = false;
  for (int slot = 0; slot < _options.slots && !anyFree; ++slot)
    for (const Worker& w : _workers) anyFree = anyFree || takesWork(w, slot);
  if (!anyFree) return;
  std::vector<JobRec*> ready;
  // awaitsMet() can mark a job released as it answers. The pointers gathered here hold while no
  // job is added to or removed from _jobs, and startRun() does neither.
  for (auto& [id, r] : _jobs)
    if (r.hold == Hold::kNone && pendingItem(r) >= 0 && awaitsMet(r)) ready.push_back(&r);
  if (ready.empty()) return;
  std::stable_sort(ready.begin(), ready.end(), runsFirst);
  // Slot by slot across the workers, so work spreads over the farm.
  for (int slot = 0; slot < _options.slots; ++slot) {
    for (int wi = 0; wi < workerCount(); ++wi) {
      Worker& w = _workers[static_cast<size_t>(wi)];
      if (!takesWork(w, slot)) continue;
      for (JobRec* r : ready) {
        // Looked up again for each slot because startRun() has just taken an item. A job that is
        // out of items, barred from this worker or already at its cpus() limit is passed over, so
        // a job of lower priority can have the slot.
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
  // Walks a copy, since stopRun() writes to slotRun on the way.
  for (int run : std::vector<int>(w.slotRun))
    if (run >= 0) {
      // Read before stopRun() erases the run. The refresh after it is needed because stopRun()
      // leaves the job's status as it was.
      const int job = _runs[run].job;
      stopRun(run, ZxStatus::kPending, ZxStatus::kKilled, why);
      if (auto it = _jobs.find(job); it != _jobs.end()) refresh(it->second);
    }
}

// Needs a pending item and a free slot, which the caller has checked. dispatch() passes a new
// subid, while finishRun() passes the one that has just ended an item, so that the same instance
// goes on.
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
  // Length and outcome are both drawn at the start from the seeded _random; the run then just
  // waits until advanceTo() reaches endMs. Adding or reordering draws changes what follows for a
  // given seed.
  run.endMs = now + seconds(_random) * 1000LL;
  run.fail = fails(_random);
  const int id = _nextRun++;
  // The entry in _runs, the live count and the slot are set together here, and finishRun() and
  // stopRun() undo the three.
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
  // Counts the attempts, this one included; finishRun() compares it with the job's retries.
  work->count(work->count() + 1);
  // `frame` is a copy, so the changes above reach the table only through this call.
  r.frames.set(item, frame);
  ZxSubjob* sub = nullptr;
  for (int i = 0; i < job.subjobs().length() && !sub; ++i)
    if (ZxSubjob* s = job.subjobs().get(i); s && s->id() == subid) sub = s;
  // An instance that goes on to its next item is found above and keeps its host and start time; a
  // new subid gets its record here.
  if (!sub) {
    sub = new ZxSubjob;
    sub->id(subid);
    sub->pid(job.id());
    sub->host(w.host.name());
    sub->address(w.host.address());
    sub->macaddress(w.host.macaddress());
    sub->timestart(start);
    // Each instance holds one processor slot of its worker.
    sub->allocations("host.processors=1");
    job.subjobs().append(sub);
    note(job.id(), subid, "", "subjob submitted: running (" + str(w.host.name()) + ")");
  }
  sub->status(ZxStatus(ZxStatus::kRunning));
  // Zero means not yet started, so later runs and retries leave the job's first start in place.
  if (job.timestart().value() == 0) job.timestart(start);
  const std::string name = str(work->name());
  std::string& out = r.out[subid];
  out += "got work: " + std::to_string(job.id()) + ":" + name + " - running\n";
  out += "rendering frame " + name + " on " + str(w.host.name()) + "\n";
  note(job.id(), subid, name,
       "running subjob: " + std::to_string(job.id()) + "." + std::to_string(subid) + " " +
           str(w.host.name()));
  refresh(r);
}

// The run of the item ended at `at`, however it ended: so a done item's run time is never
// measured from this run's start to an earlier run's end.
void Farm::endWork(ZxWork& work, long long at) {
  work.timecomplete(ZxTime(farmAt(at)));
  // Adds this run to those before it, so timecomplete must be set first and timestart must still
  // be this run's: runs of 5 and 7 seconds add up to 12.
  work.timecumulative(work.timecumulative() +
                      (work.timecomplete().value() - work.timestart().value()));
}

// Ends a run that reached its time, then either goes on with the job's next item in the same
// instance or closes the instance. An unknown run id is ignored.
void Farm::finishRun(int runId, long long at) {
  auto it = _runs.find(runId);
  if (it == _runs.end()) return;
  // Copied because the erase below destroys the entry.
  const Run run = it->second;
  _runs.erase(it);
  Worker& w = _workers[static_cast<size_t>(run.worker)];
  w.slotRun[static_cast<size_t>(run.slot)] = -1;
  changed(FarmChange::Kind::kWorkerChanged, run.worker);
  auto jr = _jobs.find(run.job);
  // The slot is already free by now, even when the job is no longer there.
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
  // The same tests as takesWork() without the busy one, as this run's slot was freed above.
  // Because the instance goes on before dispatch() is reached, a waiting job of higher priority
  // gets this slot only when the instance ends.
  const bool slotFree = !w.down && !w.banned && !w.lockedAll && !w.lockedSlots.count(run.slot);
  if (next >= 0 && r.hold == Hold::kNone && slotFree && eligible(r, w) &&
      !(_modes & kStopActivity)) {
    // startRun() refreshes the job itself, which is why this path returns at once.
    startRun(r, next, run.subid, run.worker, run.slot, at);
    return;
  }
  for (int i = 0; i < r.job->subjobs().length(); ++i) {
    ZxSubjob* s = r.job->subjobs().get(i);
    if (!s || s->id() != run.subid) continue;
    // The instance reads complete even when its last item failed; the failure shows in the item
    // and, through refresh(), in the job.
    s->status(ZxStatus(ZxStatus::kComplete));
    s->timecomplete(ZxTime(farmAt(at)));
  }
  noteInstanceState(run.job, run.subid, ZxStatus::kComplete);
  refresh(r);
}

// Ends a run early, at _lastMs and not at its drawn end. `status` goes to the item and
// `instanceStatus` to the instance, so an item can return to pending while its instance reads
// killed. No next item is started and the job is not refreshed; the caller does that once its
// stops are made.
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
  noteInstanceState(run.job, run.subid, instanceStatus, why);
  r.err[run.subid] += std::string("INFO: instance ") + why + "\n";
}

void Farm::stopJobRuns(JobRec& r, int status, int instanceStatus, const char* why) {
  // The ids are gathered first because stopRun() erases from _runs, which would break a loop over
  // it.
  std::vector<int> ids;
  for (const auto& [id, run] : _runs)
    if (run.job == r.job->id()) ids.push_back(id);
  for (int id : ids) stopRun(id, status, instanceStatus, why);
}

// Counts items and instances afresh and derives the job's status from them and its hold. When the
// job becomes complete, it goes on to the jobs that wait for others.
void Farm::refresh(JobRec& r) {
  ZxJob& job = *r.job;
  changed(FarmChange::Kind::kJobChanged, job.id());
  ZxStatusTally todo, cpus;
  for (int i = 0; i < r.frames.size(); ++i) todo.add(r.frames.status(i), 1);
  for (int i = 0; i < job.subjobs().length(); ++i)
    if (const ZxSubjob* s = job.subjobs().get(i)) cpus.add(s->status().integervalue(), 1);
  job.todotally() = todo;
  job.cpustally() = cpus;
  // Read before the status is overwritten, to tell a job that finishes now from one already
  // finished. A status of none does not count as done, so a first finish is still noted and dated.
  const bool wasDone = job.status().done() && !job.status().none();
  int status;
  // The order of the tests decides. Killed and retired override the items, but a suspended or
  // blocked job with an item still running reads running until that item ends. With nothing
  // active, one failed item makes the job failed, even beside complete or killed ones.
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
    // A job that waits for others is blocked, as a job graph's dependent job starts.
    status = awaitsMet(r) ? ZxStatus::kPending : ZxStatus::kBlocked;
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
    // The jobs waiting for it may wait no longer (they start with the next dispatch).
    if (status == ZxStatus::kComplete || status == ZxStatus::kWarning)
      for (int waiting : std::vector<int>(_waiting.begin(), _waiting.end()))
        if (auto it = _jobs.find(waiting); it != _jobs.end() && waiting != job.id())
          refresh(it->second);
  } else if (!done) {
    // A finished job that has work again, after a retry for instance, loses its old end time.
    job.timecomplete(ZxTime(0));
  }
}

// ---- dependencies ---------------------------------------------------------------------------

// A supervisor's dependency rule: what a job waits for must complete. A failed or killed job
// keeps those waiting for it waiting until it is retried and completes, or until they are
// unblocked or shoved by hand.
bool Farm::awaitsMet(JobRec& r) {
  // An awaited job that can't be found counts as unmet, so a job may name a label that is
  // submitted later. The first unmet entry ends the check, leaving those after it unresolved for
  // now.
  if (r.awaits.empty() || r.released) return true;
  for (Awaited& what : r.awaits) {
    const JobRec* awaited = awaitedJob(r, what);
    if (!awaited || !completed(*awaited, what)) return false;
  }
  _waiting.erase(r.job->id());
  r.released = true;  // once met, the job runs to its end whatever the others do
  return true;
}

// A negative instance, an empty work name or "*" leaves the switch and asks about the whole job. A
// named instance or item that doesn't exist yet counts as not completed.
bool Farm::completed(const JobRec& awaited, const Awaited& what) const {
  const auto ok = [](int status) {
    return status == ZxStatus::kComplete || status == ZxStatus::kWarning;
  };
  switch (what.kind) {
    case Awaited::Kind::kInstance:
      if (what.instance < 0) break;
      for (int i = 0; i < awaited.job->subjobs().length(); ++i)
        if (const ZxSubjob* s = awaited.job->subjobs().get(i); s && s->id() == what.instance)
          return ok(s->status().integervalue());
      return false;
    case Awaited::Kind::kWork:
      if (what.work.empty() || what.work == "*") break;
      for (int k = 0; k < awaited.frames.size(); ++k)
        if (awaited.frames.name(k) == what.work) return ok(awaited.frames.status(k));
      return false;
    case Awaited::Kind::kJob:
      break;
  }
  return ok(awaited.job->status().integervalue());
}

// Finds the awaited job by id or label and keeps the id in `what`, so a later job with the same
// label doesn't take its place. If the job found is removed afterwards, the result is null from
// then on.
const Farm::JobRec* Farm::awaitedJob(const JobRec& r, Awaited& what) const {
  if (what.resolved >= 0) {
    const auto it = _jobs.find(what.resolved);
    return it == _jobs.end() ? nullptr : &it->second;
  }
  const JobRec* found = nullptr;
  // A label made of digits alone is read as a job id: "42" means job 42, even if another job
  // carries "42" as its label.
  if (!what.label.empty() && what.label.find_first_not_of("0123456789") == std::string::npos) {
    const auto it = _jobs.find(std::atoi(what.label.c_str()));
    if (it != _jobs.end()) found = &it->second;
  } else {
    for (const auto& [id, other] : _jobs) {
      if (&other == &r || str(other.job->label()) != what.label) continue;
      const bool sameGroup = other.job->pgrp() == r.job->pgrp();
      // A job of the same process group wins over one outside it, and among those outside the
      // first met is kept. Once that one is resolved it stays, even if a match from the group
      // arrives later.
      if (!found || (sameGroup && found->job->pgrp() != r.job->pgrp())) found = &other;
      if (sameGroup) break;
    }
  }
  if (found) what.resolved = found->job->id();
  return found;
}

// ---- the change feed ----------------------------------------------------------------------

void Farm::changed(FarmChange::Kind kind, int id) {
  if (kind == FarmChange::Kind::kWorkerChanged)
    _workers[static_cast<size_t>(id)].host.lastupdate(ZxTime(farmAt(_lastMs)));
  _changes.note(kind, id);
  // Called with _mutex held by the method that led here, so the listener must not call a Farm
  // method that locks it.
  if (_onChange) _onChange();
}

void Farm::onChange(std::function<void()> listener) {
  std::lock_guard<std::mutex> g(_mutex);
  _onChange = std::move(listener);
}

// The rows are filled under the same lock as the changes, so both show the same moment. A change
// carries the state at the time of this call, not at the time it was noted.
std::vector<FarmChange> Farm::takeChanges(DatabaseRows* rows) {
  std::lock_guard<std::mutex> g(_mutex);
  if (rows) fillDatabaseRows(*rows);
  std::vector<FarmChange> out;
  for (const auto& [kind, id] : _changes.take()) {
    FarmChange change;
    change.kind = kind;
    switch (kind) {
      case FarmChange::Kind::kJobChanged: {
        const auto it = _jobs.find(id);
        // The job was removed after the change was noted, so there is nothing to send for it.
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
        // Still read by index, so a removed worker has to keep its place in _workers.
        change.worker = str(_workers[static_cast<size_t>(id)].host.name());
        break;
    }
    out.push_back(std::move(change));
  }
  return out;
}

// ---- the farm's records, as tests, the program and the requests read and set them ---------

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

// Hands back a copy made under the lock, so the caller can read it while the farm goes on.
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

DatabaseRows Farm::databaseRows() {
  std::lock_guard<std::mutex> lock(_mutex);
  DatabaseRows rows;
  fillDatabaseRows(rows);
  return rows;
}

// Needs _mutex held. Rows are set by key and nothing is cleared first. Work rows are keyed by the
// item's index in the frame table, not its frame name, and banned workers get no row.
void Farm::fillDatabaseRows(DatabaseRows& rows) const {
  using std::to_string;
  for (const auto& [id, r] : _jobs) {
    rows.job[{to_string(id)}] = {to_string(r.job->status().integervalue()),
                                 to_string(r.job->lastupdate().value())};
    for (int i = 0; i < r.job->subjobs().length(); ++i)
      if (const ZxSubjob* s = r.job->subjobs().get(i))
        rows.subjob[{to_string(id), to_string(s->id())}] = {
            to_string(static_cast<int>(s->address().value())),
            to_string(s->status().integervalue())};
    for (int k = 0; k < r.frames.size(); ++k)
      rows.work[{to_string(id), to_string(k)}] = {to_string(r.frames.subid(k)),
                                                  to_string(r.frames.status(k))};
  }
  for (const Worker& w : _workers)
    if (!w.banned)
      rows.host[{str(w.host.name())}] = {to_string(static_cast<int>(w.host.address().value())),
                                         str(w.host.macaddress().value())};
}

void Farm::hostView(int wi, ZxHost& out) {
  const Worker& w = _workers[static_cast<size_t>(wi)];
  out = w.host;
  int used = 0;
  int unlocked = 0;
  // With 4 slots, one of them busy and another locked, this gives processors 1/3, memory
  // 4096/16384 and cores 1/4.
  for (int slot = 0; slot < w.slots; ++slot) {
    used += w.slotRun[static_cast<size_t>(slot)] >= 0;
    unlocked += !w.lockedAll && !w.lockedSlots.count(slot);
  }
  // Each busy slot holds an equal share of the memory and one core, as "used/total". A locked
  // slot is no processor the farm may hand work to: a wholly locked worker has none, which is
  // how its state reads "locked". A slot locked while it works stays used until its item ends.
  constexpr int memoryMb = 16384;
  char res[160];
  std::snprintf(res, sizeof res, "host.processors=%d/%d,host.memory=%d/%d,host.cores=%d/%d", used,
                unlocked, memoryMb / w.slots * used, memoryMb, used, w.slots);
  out.resources(res);
  out.state(ZxState(w.down ? 257 : 1));
  // The watchdog text comes first and the slot locks are joined to it with commas, so a worker can
  // report both.
  std::string locks = w.watchdogLock;
  if (w.lockedAll) locks += (locks.empty() ? "" : ",") + std::string("host.processor_all=1");
  for (int s : w.lockedSlots)
    locks += (locks.empty() ? "" : ",") + std::string("host.processor_") + std::to_string(s) + "=1";
  out.locks(ZxString(locks.c_str()));
  // Rebuilt from the live runs as copies of the jobs' instances. A free slot's -1 matches no run
  // and is passed over.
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

// Takes a copy of each job, fills in what it lacks and stores it; `added`, when given, receives
// full copies. Needs _mutex held, as under tick(). Nothing starts here: the work waits for the
// next dispatch().
void Farm::submit(ZxJobList& jobs, const ZxString& user, ZxJobList* added) {
  for (int i = 0; i < jobs.length(); ++i) {
    const ZxJob* in = jobs.get(i);
    if (!in) continue;
    const int id = _nextJob++;
    JobRec r(_texts, _options.frameImages, id);
    r.job = std::make_unique<ZxJob>(*in);
    ZxJob& j = *r.job;
    // Set first, because the process group, the default name and the items' pid are taken from it.
    j.id(id);
    // A job submitted without a process group is a group of its own.
    if (j.pgrp() <= 0) j.pgrp(j.id());
    j.password(ZxString());  // never kept
    if (j.user().length() == 0) j.user(user.length() ? user : ZxString("farmsim"));
    if (j.name().length() == 0) j.name(ZxString(("job " + std::to_string(j.id())).c_str()));
    if (j.priority() < 0) j.priority(50);
    if (j.range().length() == 0) j.range(packageRange(j));
    j.subjobs().clear();
    j.timesubmit(ZxTime(farmAt(_lastMs)));
    j.timestart(ZxTime(0));
    j.timecomplete(ZxTime(0));
    // A job without agenda items has one for its range's frames, or one item.
    if (j.agenda().length() == 0) {
      ZxRange range;
      if (j.range().length() && range.add(j.range()) && range.length() > 0) {
        // Frames 1, 2 and 3 give items named "1", "2" and "3"; no more than 100000 are made.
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
      // Numbered by place in the frame table, so ids stay without gaps when an empty agenda entry
      // is skipped.
      w->id(r.frames.size());
      w->subid(-1);
      w->host(ZxString());
      // Any state but blocked is reset, so a copy of a finished job starts afresh.
      if (!w->status().blocked()) w->status(ZxStatus(ZxStatus::kPending));
      r.frames.append(*w);
    }
    // From here the frame table holds the items, and fullJob() puts them back into copies.
    j.agenda().clear();
    j.todo(r.frames.size());
    // Must come before refresh(), which replaces the submitted status with one derived from the
    // hold.
    if (j.status().blocked()) r.hold = Hold::kBlocked;
    r.awaits = parseDependency(str(j.dependency()));
    if (!r.awaits.empty()) _waiting.insert(id);
    r.order = _nextOrder++;
    _users.add(str(j.user()));
    note(j.id(), -1, "", "job submitted (" + str(j.user()) + ")");
    refresh(r);
    // The copy is made before `r` is moved into _jobs and can no longer be read.
    if (added) added->append(fullJob(r).release());
    _jobs.insert_or_assign(id, std::move(r));
  }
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
    // Any value but "0" locks, and a key without "=" frees.
    const bool on = eq != std::string::npos && item.substr(eq + 1) != "0";
    const std::string prefix = "host.processor_";
    if (key.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string which = key.substr(prefix.size());
    if (which == "all") {
      w.lockedAll = on;
      // Locks on single slots go either way, so "host.processor_all=0" frees those too.
      w.lockedSlots.clear();
      any = true;
    } else if (!which.empty() && which.find_first_not_of("0123456789") == std::string::npos) {
      const int slot = std::atoi(which.c_str());
      // A slot the worker doesn't have is skipped and does not count as understood.
      if (slot >= w.slots) continue;
      // A worker locked whole has each of its slots locked: one slot freed frees that one.
      if (w.lockedAll) {
        for (int s = 0; s < w.slots; ++s) w.lockedSlots.insert(s);
        w.lockedAll = false;
      }
      if (on)
        w.lockedSlots.insert(slot);
      else
        w.lockedSlots.erase(slot);
      any = true;
    }
  }
  return any;
}

}  // namespace farmsim
