#pragma once

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "FarmChanges.h"
#include "FarmClock.h"
#include "FarmDependency.h"
#include "FarmFrames.h"
#include "FarmPasswords.h"
#include "FarmUsers.h"
#include "ZxAddress.h"
#include "ZxHost.h"
#include "ZxJob.h"
#include "ZxMacAddress.h"
#include "ZxMessage.h"

class ZxCommand;
class ZxFilterList;
class ZxResult;

namespace farmsim {

struct FarmOptions {
  int workers = 20;
  int slots = 2;  // processor slots per worker
  // Simulated seconds an agenda item runs, drawn evenly from the range.
  int frameMinSec = 3;
  int frameMaxSec = 8;
  double failRate = 0.05;
  unsigned seed = 1;
  std::string domain;  // farm domain answered to discovery
  std::string region;
  // The supervisor's version, the first word of its introduction (one word).
  std::string version = "8.1-0";
  // The configuration option "supervisor_flags" (decimal text); none when not set.
  std::optional<std::string> supervisorFlags = std::string("0");
  // The farm's users, their permissions and its administrators.
  UserOptions users;
  // The first winntWorkers workers run Windows ("host.os=winnt"), the others Linux.
  int winntWorkers = 0;
  // Not empty: one more worker, after the others, named so (after this machine); its daemon
  // also answers on 127.0.0.1.
  std::string localWorker;
  // Not empty: a completed frame writes its picture into this folder (FarmImages.h). A job
  // keeps the pictures of its newest frames, at most this many (at least one); a removed job
  // keeps none.
  std::string frameImages;
  int frameImagesPerJob = 25;
  // The farm opens this many simulated seconds into its run: what is submitted before the first
  // tick has run that long, and its records are dated back so.
  int warmUpSec = 0;
  // Every so many simulated seconds a demonstration job arrives (FarmSeed.h); 0: none.
  int newJobEverySec = 0;
};

// The farm database's rows as the supervisor keeps them (resources/sql/kiln.sql), per table
// each row's key columns and its other columns as text, in the order the writer names them.
struct DatabaseRows {
  using Table = std::map<std::vector<std::string>, std::vector<std::string>>;
  Table subjob;  // (jobid, id): address (the worker's 32-bit address value, signed), status
  Table job;     // (id): status, lastupdate (farm time)
  Table work;    // (jobid, id): subid, status
  Table host;    // (name): address, macaddress
  bool operator==(const DatabaseRows&) const = default;
};

// Which daemon a request reached.
enum class Role { kSupervisor, kSubPort, kWorker };

struct Peer {
  Role role = Role::kSupervisor;
  int worker = -1;  // index of the worker whose daemon was reached
  ZxAddress address;
};

// One event of a job's history.
struct HistoryEntry {
  int jobid = -1;
  int subid = -1;
  int stamp = 0;  // farm time
  std::string workid;
  std::string comment;
};

// One modify request as the farm read it: the ids, the field names and the values' job.
struct Modification {
  std::vector<int> jobIds;
  std::vector<std::string> fields;
  ZxJob job;
};

// The in-memory farm behind the simulated supervisor and workers: jobs with their agenda items
// and instances, workers with slots and locks, history, users and the text each instance wrote.
// Every request is one call of handle(); time moves only through tick(), which completes the
// runs that ended by the clock and hands pending items to free slots. Thread-safe.
class Farm {
 public:
  Farm(const FarmOptions& options, FarmClock& clock);
  ~Farm();
  Farm(const Farm&) = delete;
  Farm& operator=(const Farm&) = delete;

  // The reply to one request; never null.
  std::unique_ptr<ZxMessage> handle(const Peer& peer, ZxMessage& request);
  // Replays everything up to the clock's now.
  void tick();

  // Whether the daemon that the peer reached answers at all: a shut-down worker's does not.
  bool answers(const Peer& peer);

  // Adds jobs as a submission does; the copies with their ids go to `added` when given.
  void submit(ZxJobList& jobs, const ZxString& user, ZxJobList* added);
  // Farm time (seconds since the farm epoch) of now.
  int farmNow();

  int workerCount() const { return static_cast<int>(_workers.size()); }
  ZxString workerName(int i) const;
  ZxAddress workerAddress(int i) const;
  ZxMacAddress workerMac(int i) const;
  const FarmOptions& options() const { return _options; }
  // Share of the items started from now on that fail.
  void failRate(double rate);
  static ZxMacAddress supervisorMac();

  // Agenda items handed to worker i so far (for tests and the summary line).
  int dispatchedTo(int i);
  std::vector<HistoryEntry> history(int jobid);
  // The farm database's rows as they are now.
  DatabaseRows databaseRows();

  // The modify requests received so far, in order.
  std::vector<Modification> modifications();
  // The permission orders received so far, in order.
  std::vector<PermissionChange> permissionChanges();
  // The user lists asked for so far.
  int userListings();
  // A user's permission word, set as the supervisor holds it (the user becomes known).
  void setPermissions(const std::string& user, int word);
  // Whether permission orders and the administrator question of this user are granted.
  void setAdmin(const std::string& user, bool admin);

  // The password orders: the key they are decrypted with, the reply they get, what was kept.
  bool loadPasswordKey(const std::string& path, std::string& error);
  void passwordReply(int tag);
  std::vector<PasswordRecord> passwords();

  // The change feed: jobs and workers changed or removed since the last call, in order, with
  // their records as they are now (ChangeLog says how repeated changes fold); with `rows`, also
  // the farm database's rows of that same moment.
  std::vector<FarmChange> takeChanges(DatabaseRows* rows = nullptr);
  // Called whenever something changes, with the farm locked: it may only take note (and must
  // not call the farm). Null stops the calls; once this returns none is running.
  void onChange(std::function<void()> listener);

 private:
  struct Run {
    int job = -1;
    int item = -1;  // index in the job's agenda
    int subid = -1;
    int worker = -1;
    int slot = -1;
    long long endMs = 0;
    long long remainingMs = -1;  // while suspended
    bool fail = false;
  };
  enum class Hold { kNone, kBlocked, kSuspended, kKilled, kRetired };
  // The job's record holds no agenda items: they are packed in `frames`.
  struct JobRec {
    JobRec(FarmTexts& texts, const std::string& imageFolder, int id)
        : frames(texts, imageFolder, id) {}
    std::unique_ptr<ZxJob> job;
    FrameTable frames;
    Hold hold = Hold::kNone;
    int nextSubid = 0;
    long long order = 0;  // dispatch order: lower first
    int live = 0;         // its runs now
    std::map<int, std::string> out, err;
    std::vector<int> images;  // the items whose pictures are kept, oldest first
    // What its dependency text names; it runs once all of it has completed, or once it is
    // unblocked or shoved.
    std::vector<Awaited> awaits;
    bool released = false;
  };
  // One event of a job's history, its texts held by the farm's texts.
  struct Note {
    int jobid;
    int subid;
    int stamp;
    FarmTexts::Id workid;
    FarmTexts::Id comment;
  };
  struct Worker {
    ZxHost host;
    int slots = 1;
    std::vector<int> slotRun;  // run id per slot, -1 when free
    std::set<int> lockedSlots;
    bool lockedAll = false;
    std::string watchdogLock;  // the last watchdog lock text, as it was sent
    bool banned = false;
    bool down = false;
    int dispatched = 0;
  };

  // The end time of a run that the clock does not end.
  static constexpr long long kNever = std::numeric_limits<long long>::max();
  // Supervisor mode bits.
  static constexpr int kRejectSubmit = 0x1;
  static constexpr int kStopActivity = 0x2;

  using Reply = std::unique_ptr<ZxMessage>;

  // The supervisor's, the sub-port's and the workers' requests (FarmRequests.cpp).
  Reply supervisor(ZxMessage& request, const ZxString& user);
  Reply subport(ZxMessage& request);
  Reply worker(int w, ZxMessage& request);
  Reply jobQuery(ZxMessage& request, bool ordered);
  Reply historyReply(ZxMessage& request);
  Reply logReply(ZxMessage& request, int kind);
  Reply hostQuery(ZxMessage& request, bool banned);
  Reply dutyReply();
  Reply submitReply(ZxMessage& request, const ZxString& user);
  Reply jobCommand(int action, ZxMessage& request);
  Reply workCommand(int action, ZxMessage& request);
  Reply modify(ZxMessage& request);
  Reply bump(ZxMessage& request);
  Reply workerOrder(int tag, ZxMessage& request);
  Reply workerNames(int tag, ZxMessage& request);
  Reply requestWork(ZxMessage& request);
  Reply password(ZxMessage& request);
  Reply reportWork(ZxMessage& request);
  std::vector<int> matchWorkers(const ZxFilterList& filters);

  void advanceTo(long long now);
  void dispatch(long long now);
  // Whether the slot of the worker is free to take work now.
  static bool takesWork(const Worker& w, int slot);
  bool eligible(const JobRec& r, const Worker& w) const;
  int pendingItem(const JobRec& r) const;
  void startRun(JobRec& r, int item, int subid, int w, int slot, long long now);
  void finishRun(int runId, long long at);
  void endWork(ZxWork& work, long long at);
  // Ends a run early: the item takes `status`, the instance `instanceStatus`.
  void stopRun(int runId, int status, int instanceStatus, const char* why);
  void requeueRuns(Worker& w, const char* why);
  static bool runsFirst(const JobRec* a, const JobRec* b);
  void stopJobRuns(JobRec& r, int status, int instanceStatus, const char* why);
  void refresh(JobRec& r);
  // Whether everything the job waits for has completed (complete, or complete with warnings).
  bool awaitsMet(JobRec& r);
  bool completed(const JobRec& awaited, const Awaited& what) const;
  // The job a dependency names: by id, or by label, in the job's own process group first.
  const JobRec* awaitedJob(const JobRec& r, Awaited& what) const;
  void hostView(int w, ZxHost& out);
  void fillDatabaseRows(DatabaseRows& rows) const;
  void note(int jobid, int subid, const std::string& workid, const std::string& text);
  // Whether a job-level record of that text was written from history index `from` on.
  bool toldSince(size_t from, int jobid, const std::string& text) const;
  // An instance's state as the supervisor records it: "subjob state: <word>" and why.
  void noteInstanceState(int jobid, int subid, int status, const std::string& why = "");
  // The job's record with its agenda items.
  std::unique_ptr<ZxJob> fullJob(const JobRec& r) const;
  // Keeps the frame's picture among the job's newest ones, deleting the oldest beyond them.
  void keepImage(JobRec& r, int item);
  bool applyLock(Worker& w, const ZxString& lock);
  int farmAt(long long ms) const;
  void newJobArrives();
  void changed(FarmChange::Kind kind, int id);

  FarmOptions _options;
  FarmClock& _clock;
  std::mutex _mutex;
  std::mt19937 _random;
  // Record times are the wall clock's, as a supervisor's are: the clock's speed quickens only
  // the farm's work. The wall clock in ms when the clock read _originMs.
  long long _startWallMs = 0;
  long long _originMs = 0;
  double _speed = 1;
  long long _lastMs = 0;
  long long _nextArrivalMs = 0;
  int _nextJob = 1;
  long long _nextOrder = 0;
  int _nextRun = 1;
  int _modes = 0;    // supervisor mode bits
  FarmTexts _texts;  // made before the jobs and the history, which hold texts of it
  std::map<int, JobRec> _jobs;
  std::set<int> _waiting;  // jobs with a dependency not yet met nor released
  std::map<int, Run> _runs;
  std::vector<Worker> _workers;
  std::vector<Note> _history;
  std::vector<Modification> _modifications;
  FarmUsers _users;
  FarmPasswords _passwords;
  ChangeLog _changes;
  std::function<void()> _onChange;
};

}  // namespace farmsim
