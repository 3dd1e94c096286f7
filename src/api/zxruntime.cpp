/*
 * Runs a job instance from the inside: it fetches the assignment, hands out agenda items, reports
 * their results and starts the commands and scripts that go with them. An assignment comes from
 * the local worker or, for development, from a job archive, and becomes the process-wide current
 * one that the other functions consult. Requesting an item exports its frame variables and runs
 * the preflight checks before the item is announced as taken; reporting runs the postflight checks
 * first, since they can still change the status. Work reports carry a rising sequence number kept
 * per work id.
 */
#include "zxruntime.h"

#include <errno.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ZxApiRequest.h"
#include "ZxAssignment.h"
#include "ZxConnection.h"
#include "ZxDebug.h"
#include "ZxDir.h"
#include "ZxEnv.h"
#include "ZxExpression.h"
#include "ZxFile.h"
#include "ZxJobId.h"
#include "ZxRange.h"
#include "ZxSeams.h"
#include "zxassign.h"
#include "zxquery.h"
#include "zxsettings.h"
#include "zxsubmit.h"

namespace {

// Flushes after each line so that the line is out before a child started later writes to the same
// stream.
void out(FILE* f, const ZxString& line) {
  std::fwrite(line.value(), 1, static_cast<size_t>(line.length()), f);
  std::fputc('\n', f);
  std::fflush(f);
}

// Only async-signal-safe calls between fork and exec: another thread may hold stdio's locks.
void rawWrite(int fd, const ZxString& text) {
  const char* p = text.value();
  size_t left = static_cast<size_t>(text.length());
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    // An interrupted write is repeated and a short one continues with the rest; other errors end
    // the attempt silently.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    left -= static_cast<size_t>(w);
  }
}

// Forks, execs file with argv after printing banner on standard output in the child, waits and
// turns the wait status into the runner's result.
int runChild(const char* file, char* const argv[], const ZxString& banner) {
  // Text still buffered here would otherwise appear after the child's output.
  std::fflush(stdout);
  std::fflush(stderr);
  // Built before the fork, so the child finds it ready.
  const ZxString failed = "ERROR: problem encountered - : ";
  pid_t pid = ::fork();
  if (pid < 0) {
    out(stderr, "ERROR: unable to create new process... exiting.");
    return -1;
  }
  if (pid == 0) {
    rawWrite(STDOUT_FILENO, banner);
    ::execv(file, argv);
    // Saved at once, because the writes that follow may change errno.
    int e = errno;
    rawWrite(STDERR_FILENO, failed);
    rawWrite(STDERR_FILENO, ZxString(strerror(e)) + "\n");
    // _exit: the parent's stdio buffers and exit handlers are not the child's to run.
    ::_exit(1);
  }
  int status = 0;
  pid_t got;
  // A signal arriving in the parent interrupts the wait without the child having ended, so the
  // wait is repeated.
  while ((got = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (got < 0) {
    out(stderr, ZxString("ERROR: problem with waitpid(") + static_cast<int>(pid) + ").");
    return -1;
  }
  // The caller sees 0 for success, the exit code for a normal failure and -1 for a child ended by
  // a signal: exit 3 gives 3, signal 9 gives -1. A program that could not be started gives 1, from
  // the child's _exit.
  if (WIFEXITED(status)) {
    int code = WEXITSTATUS(status);
    if (code == 0) {
      out(stdout, "INFO: execution successful.");
      return 0;
    }
    out(stderr, ZxString("ERROR: non-zero child exit status: ") + code);
    return code;
  }
  if (WIFSIGNALED(status)) {
    ZxString line = ZxString("ERROR: child terminated by a signal(") + WTERMSIG(status) + ")";
#ifdef WCOREDUMP
    if (WCOREDUMP(status)) line += "... core dumped.";
#endif
    out(stderr, line);
    return -1;
  }
  if (WIFSTOPPED(status)) {
    out(stderr, ZxString("ERROR: process stopped by signal(") + WSTOPSIG(status) + ")");
    return -1;
  }
  return -1;
}

// Puts the last result into the environment, where programs started later from this process can
// read it.
void setExitCode(int code) {
  ::setenv("ZX_SYSTEM_EXIT_CODE", ZxString(code).value(), 1);
}

// Indexed by the flight-check kind, so the order must follow the values of ZxFlightCheckType.
const char* const kSuffix[] = {"/instance/pre", "/instance/post", "/agenda/pre", "/agenda/post"};

const ZxString& jobChecks(const ZxJob& job, ZxFlightCheckType kind) {
  switch (kind) {
    case ZX_INSTANCE_PREFLIGHT:
      return job.preflights();
    case ZX_INSTANCE_POSTFLIGHT:
      return job.postflights();
    case ZX_AGENDA_PREFLIGHT:
      return job.agenda_preflights();
    case ZX_AGENDA_POSTFLIGHT:
      break;
  }
  return job.agenda_postflights();
}

// Only the names ".", ".." and ".txt" (in any case) are passed over; every other entry is a
// script, so one that cannot run fails its check instead of vanishing from the list.
bool skippedEntry(const ZxString& name) {
  if (name == "." || name == "..") return true;
  const char* t = name.value();
  // Setting bit 0x20 folds upper case to lower, so .TXT matches too. The length test limits this
  // to the bare name: a.txt has five characters and is kept as a script.
  return name.length() == 4 && t[0] == '.' && (t[1] | 0x20) == 't' && (t[2] | 0x20) == 'x' &&
         (t[3] | 0x20) == 't';
}

// Job commands go through the shell (they are the job's own command lines); worker scripts are
// run as files, so a name in a flight-check directory is never read as shell text.
int runChecks(const ZxJob& job, ZxFlightCheckType kind, const ZxStringList& scripts) {
  ZxStringList commands;
  ZxExpression::split(jobChecks(job, kind), commands);
  const int own = commands.length();
  const int total = own + scripts.length();
  // One index runs over both lists, job commands first. With 2 commands and 3 scripts, index 2 is
  // the first script.
  for (int i = 0; i < total; ++i) {
    const ZxString& command = i < own ? *commands.get(i) : *scripts.get(i - own);
    out(stdout, ZxString("INFO: running flightcheck [") + i + ":" + command + "]");
    int code = i < own ? zxsystem(command) : _zx_run_script(command);
    // The first non-zero result, including -1, ends the run and becomes the result; later checks
    // do not start.
    if (code != 0) {
      out(stderr, ZxString("ERROR: flight-check command[") + command +
                      "] returned non-zero exit code[" + code + "]. " +
                      "Stopping processing of any additional flight-checks " + "and returning.");
      return code;
    }
  }
  return 0;
}

enum : int { kOk = 1, kError = 4, kShutdown = 203 };
constexpr int kAttempts = 1440;
constexpr int kJobReportAttempts = 64;
constexpr int kMigrateOnFrameRetry = 0x10000;
constexpr int kMigratePause = 30;

// These functions read the reply tags themselves.
ZxApiCall untested(ZxApiCall call) {
  // The description was passed by value, so the shared zxcall entry keeps its own tests.
  call.tests = ZxApiCall::kNoTest;
  return call;
}

// A pause of 5 to 10 seconds, drawn after seeding the generator with the time.
int drawPause() {
  zxseam::seedRandom(static_cast<unsigned>(zxseam::now()));
  return zxseam::random() % 6 + 5;
}

void sleepingLine(int seconds) {
  ZxDebugLine(ZxDebug::kWarning) << "WARNING: sleeping [" << seconds << "] seconds before retry.";
}

// Every assignment this process fetched or made stays alive to the end: a reader may still hold
// the one a later call replaced.
void makeCurrent(ZxAssignment* assignment) {
  static std::vector<std::unique_ptr<ZxAssignment>> kept;
  // A null clears the current assignment but is not stored; earlier assignments stay in the list.
  if (assignment) kept.emplace_back(assignment);
  _zx_set_assign(assignment);
}

// Up to kAttempts conversations 5 to 10 seconds apart, until a reply other than an error
// arrives; a refused connection is retried at once. Whether the last attempt had a reply.
bool converseRetrying(ZxApiRequest& r, const ZxString* host, const char* what, const char* peer) {
  // The result can be true although the last reply was an error, so a caller that cares must look
  // at the tag as well. The pauses alone add up to 1440 times 5 to 10 seconds, that is 2 to 4
  // hours.
  bool replied = false;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    int pause = drawPause();
    replied = host ? r.converse(*host) : r.converse();
    if (replied) {
      if (r.reply().tag() != kError) break;
      ZxDebugLine(ZxDebug::kWarning) << "WARNING: " << what << " attempt[" << attempt
                                     << "] failed (" << peer << " down?); resending.";
    } else {
      ZxDebugLine(ZxDebug::kWarning)
          << "WARNING: " << what << " attempt[" << attempt << "] failed; resending.";
      // The retry without a pause still uses up one of the attempts.
      if (r.client().rejected()) continue;
    }
    sleepingLine(pause);
    zxseam::sleepSeconds(pause);
  }
  return replied;
}

ZxString jobDotSub() {
  return ZxString(zxjobid()) + "." + zxsubid();
}

}  // namespace

void _zx_init_assign() {
  ZxJobId id(ZxEnv::valueEnv("ZXJOBID").integervalue(), ZxEnv::valueEnv("ZXSUBID").integervalue());
  out(stdout, ZxString("getting job details for: ") + id.value());
  ZxApiRequest r(untested(zxcall::init_assign));
  r.lend(id);
  const ZxString worker = r.localWorker();
  const bool replied = converseRetrying(r, &worker, "init assign api request", "worker");
  if (!replied) out(stderr, "ERROR: unable to contact worker... recommending immediate shutdown.");
  // Only a record that is an assignment, and named so by the reply, is taken as one.
  ZxPack* content = replied ? r.reply().content() : nullptr;
  auto* assignment = dynamic_cast<ZxAssignment*>(content);
  if (assignment && r.reply().contenttype() == zxtype::ZxAssignment) {
    // The reply gives up the record here, since makeCurrent takes ownership and it must not be
    // freed twice.
    r.reply().release();
    makeCurrent(assignment);
  } else {
    makeCurrent(nullptr);
  }
}

void _zx_set_job(const ZxString& path) {
  out(stdout, ZxString("loading development environment. using file: ") + path);
  // The position is the cursor zxrequestwork uses in development mode; zero makes it begin with
  // the first agenda item.
  _zx_work_pos(0);
  auto* assignment = new ZxAssignment;
  ZxJob& job = assignment->job();
  zxrecoverjob(path, job, kZxArchiveDetect);
  // Ids and states read from the archive are replaced, so the job starts as job 0, instance 0,
  // with its whole agenda pending.
  job.id(0);
  job.subjobstatus(ZxStatus(ZxStatus::kPending));
  assignment->subjob().pid(0);
  assignment->subjob().id(0);
  assignment->subjob().status(ZxStatus(ZxStatus::kPending));
  ZxWorkList& agenda = job.agenda();
  for (int i = 0; i < agenda.length(); ++i)
    if (ZxWork* w = agenda.get(i)) w->status(ZxStatus(ZxStatus::kPending));
  job.todo(agenda.length());
  assignment->develop(1);
  makeCurrent(assignment);
}

ZxString zxthishostname() {
  // One byte less than the buffer is offered and the last byte is set to zero, so a truncated name
  // is still terminated.
  char name[256];
  if (gethostname(name, 255) != 0) return "127.0.0.1";
  name[255] = 0;
  return name;
}

// The outcome travels in the status of work. Complete means that nothing is left, pending that the
// job was preempted and should exit, failed that a preflight check refused the item; otherwise the
// item is to be processed. False is returned when no usable item came back from the supervisor.
bool zxrequestwork(ZxWork& work) {
  if (_zx_dev_env()) {
    ZxDebugLine(ZxDebug::kInfo) << "dev - requesting work.";
    out(stderr, "dev - requesting work.");
    ZxJob* job = zxjobobj();
    // The agenda is walked by position. With two items, the first two calls return items 0 and 1,
    // and the third finds none and answers complete.
    ZxWork* item = job ? job->agenda().get(_zx_work_pos()) : nullptr;
    if (item) {
      ZxDebugLine(ZxDebug::kInfo) << "got work: " << item->name();
      out(stderr, ZxString("got work: ") + item->name());
      // Works on a copy: the status set next does not touch the item in the agenda.
      work = *item;
      work.status(ZxStatus(ZxStatus::kRunning));
      _zx_work_pos(_zx_work_pos() + 1);
      return true;
    }
    ZxDebugLine(ZxDebug::kInfo) << "dev - complete notification - job done.";
    work.status(ZxStatus(ZxStatus::kComplete));
    return true;
  }

  ZxJobId id(zxjobid(), zxsubid());
  ZxDebugLine(ZxDebug::kInfo) << "requesting work for: " << jobDotSub();
  out(stderr, ZxString("requesting work for: ") + jobDotSub());
  ZxApiRequest r(zxcall::requestwork);
  r.lend(id);
  const char* failure = nullptr;
  ZxWork* item = nullptr;
  if (!r.converse()) {
    failure =
        "ERROR: zxrequestwork(): unable to contact supe... recommending immediate shutdown "
        "to the caller.";
  } else if (!r.reply().content()) {
    failure = "ERROR: work request malformed";
  } else {
    item = dynamic_cast<ZxWork*>(r.reply().content());
    if (!item || r.reply().contenttype() != zxtype::ZxWork)
      failure = "ERROR: supe returned incorrect data";
  }
  if (failure) {
    ZxDebugLine(ZxDebug::kError) << failure;
    // Complete makes a caller that looks only at the status stop asking.
    work.status(ZxStatus(ZxStatus::kComplete));
    return false;
  }
  // Complete and pending replies carry no frame to process, so they return before variables are
  // exported, checks run or reports are sent.
  if (item->complete()) {
    ZxDebugLine(ZxDebug::kInfo) << "complete notification - job done: " << item->pid();
    work = *item;
    return true;
  }
  if (item->pending()) {
    ZxDebugLine(ZxDebug::kInfo) << "preempt order received - job should exit: " << item->pid();
    work = *item;
    return true;
  }

  // Must come before the preflight checks, which inherit these variables from the environment.
  _zx_export_frame(item->name());
  ZxJob* job = zxjobobj();
  int pre = job ? _zx_run_flight_checks(*job, ZX_AGENDA_PREFLIGHT) : 0;
  if (pre != 0) {
    ZxDebugLine(ZxDebug::kError) << "ERROR: agenda preflights returned error(" << pre
                                 << "). Skipping the processing of agenda item[" << zxjobid() << ":"
                                 << item->name() << "]";
    // Only name and status are filled in. This path returns before the sequence number is raised
    // and before supervisor or worker are told about the item.
    work.name(item->name());
    work.status(ZxStatus(ZxStatus::kFailed));
    return true;
  }

  // Each report raises the number by 3 and stores it under the work id. An item arriving with 7 is
  // announced with 10, and zxreportwork then continues with 13.
  item->seq(item->seq() + 3);
  _zx_seq_set(item->workid(), item->seq());
  ZxApiCall taken = untested(zxcall::reportwork);
  // The repeats are left to the request itself here, unlike the loop that zxreportwork uses.
  taken.retries = kAttempts;
  {
    ZxApiRequest report(taken);
    report.lend(*item);
    report.converse();
  }
  ZxString got =
      ZxString("got work: ") + zxjobid() + ":" + item->name() + " - " + item->status().value();
  ZxDebugLine(ZxDebug::kInfo) << got;
  out(stderr, got);

  // A retried item waits only after the supervisor knows it is taken, and before the worker is
  // informed.
  if (item->count() > 0) {
    ZxDebugLine(ZxDebug::kInfo) << "work[" << zxjobid() << ":" << item->name() << "] auto-retry["
                                << item->count() << "]";
    if (item->retrydelay() > 0) {
      ZxDebugLine(ZxDebug::kInfo) << "sleeping for retrydelay[" << item->retrydelay()
                                  << "] seconds";
      zxseam::sleepSeconds(item->retrydelay());
    }
  }

  ZxApiCall inform = taken;
  // The same report now goes to the local worker, this time without retries. Its outcome does not
  // affect the result.
  inform.peer = ZxApiCall::kWorker;
  inform.retries = 0;
  ZxApiRequest worker(inform);
  const ZxString host = worker.localWorker();
  ZxDebugLine(ZxDebug::kInfo) << "INFO: informing worker[" << host << "]";
  worker.lend(*item);
  worker.converse(host);

  work = *item;
  return true;
}

bool zxreportwork(ZxWork& work) {
  ::setenv("ZX_FRAME_STATUS", work.status().value().value(), 1);
  // Only an item that is no longer active gets postflight checks. A failing check turns even a
  // completed item into a failed one, and that is the status reported. ZX_FRAME_STATUS is set
  // beforehand so the checks can read the state the caller gave.
  if (!work.status().active()) {
    ZxJob* job = zxjobobj();
    int post = job ? _zx_run_flight_checks(*job, ZX_AGENDA_POSTFLIGHT) : 0;
    if (post != 0) {
      ZxDebugLine(ZxDebug::kError)
          << "ERROR: agenda postflights returned error(" << post << ") for agenda item["
          << zxjobid() << ":" << work.name() << "]-- setting its status to \"failed\"";
      work.status(ZxStatus(ZxStatus::kFailed));
    }
  }

  if (_zx_dev_env()) {
    ZxDebugLine(ZxDebug::kInfo) << "dev - reporting status on work: " << work.name() << " - "
                                << work.status().value();
    if (!work.complete())
      ZxDebugLine(ZxDebug::kWarning) << "WARNING: work not set to complete.  Is this ok?";
    return true;
  }

  // Ids left negative are taken from the running job, in the caller's own record.
  if (work.pid() < 0) work.pid(zxjobid());
  if (work.subid() < 0) work.subid(zxsubid());
  int seq = _zx_seq_get(work.workid()) + 3;
  work.seq(seq);
  _zx_seq_set(work.workid(), seq);
  ZxDebugLine(ZxDebug::kInfo) << "reporting status on work for: " << jobDotSub() << " "
                              << work.name() << " - " << work.status().value();
  work.host(zxthishostname());

  ZxApiRequest r(untested(zxcall::reportwork));
  r.lend(work);
  // The tag is tested again because the loop can run out of attempts with an error reply in hand.
  if (converseRetrying(r, nullptr, "work report", "supervisor") && r.reply().tag() != kError) {
    ZxJob* job = zxjobobj();
    // The pause applies only to a failed item whose report has been accepted, in a job with this
    // flag set.
    if (work.failed() && job && (job->flags() & kMigrateOnFrameRetry)) {
      ZxDebugLine(ZxDebug::kInfo)
          << "INFO: work failed, and 'migrate_on_frame_retry' is set-- "
          << "pausing for up to " << kMigratePause
          << " seconds without doing any processing for this job instance...";
      zxseam::sleepSeconds(kMigratePause);
    }
    return true;
  }
  ZxDebugLine(ZxDebug::kError) << "ERROR unable to report on work: " << jobDotSub() << " - "
                               << work.status().value();
  return false;
}

// May not return: a shutdown order, or 64 attempts without confirmation, ends the process with
// exit code 1. False is returned only when there is no current assignment.
bool zxreportjob(ZxSubjob& subjob) {
  ZxAssignment* assignment = _zx_assignment();
  if (!assignment) {
    ZxDebugLine(ZxDebug::kError) << "unable to report job...  assignment not available.";
    return false;
  }
  if (_zx_dev_env()) {
    ZxDebugLine(ZxDebug::kInfo) << "dev - reporting status on job: " << subjob.status().value();
    return true;
  }
  // A copy is filled in, so the caller's record keeps its own ids and host.
  ZxSubjob report(subjob);
  report.pid(zxjobid());
  report.id(zxsubid());
  report.host(assignment->host());
  ZxApiRequest r(untested(zxcall::reportjob));
  r.lend(report);
  const ZxString worker = r.localWorker();
  // The generator was last seeded with the process id when the client was made.
  int pause = zxseam::random() % 5 + 1;
  for (int attempt = 0; attempt < kJobReportAttempts; ++attempt) {
    if (r.converse(worker)) {
      int tag = r.reply().tag();
      if (tag == kShutdown) {
        ZxDebugLine(ZxDebug::kInfo) << "received order to shutdown.";
        std::exit(1);
      }
      if (tag == kOk) {
        ZxDebugLine(ZxDebug::kInfo) << "received confirmation from worker.";
        return true;
      }
      // Any other tag is handled the same way but without this warning: pause, then send again.
      if (tag == kError)
        ZxDebugLine(ZxDebug::kWarning)
            << "WARNING: worker reports a general problem... will retry again.";
      sleepingLine(pause);
    }
    zxseam::sleepSeconds(pause);
    // Doubles until the pause has reached 600 or more. A start of 5 runs 5, 10, 20, 40, 80, 160,
    // 320, 640 and stays there; a start of 1 settles at 1024.
    if (pause < 600) pause *= 2;
  }
  ZxDebugLine(ZxDebug::kError) << "the worker seems dead...  I'm exiting now. ";
  std::exit(1);
}

bool zxreportjob(const ZxStatus& status) {
  ZxSubjob subjob;
  subjob.status(status);
  return zxreportjob(subjob);
}

int _zx_run_flight_checks(const ZxJob& job, ZxFlightCheckType kind) {
  return runChecks(job, kind, _zx_get_worker_flight_checks(kind));
}

ZxStringList _zx_get_worker_flight_checks(ZxFlightCheckType kind) {
  ZxConfig config;
  // Asked afresh on each call, so a changed script path takes effect with the next check.
  zxworkerconfig("localhost", config);
  return _zx_flight_check_scripts(config.option("worker_flight_check_path"), kind);
}

void _zx_export_frame(const ZxString& name) {
  // These values stand wherever patternsplit sets nothing.
  int start = 1, end = 1, step = 1;
  ZxRange::patternsplit(name, start, end, step);
  // The padding is read from the environment, used for the padded variables and written back as a
  // plain number.
  int padding = ZxEnv::valueEnv("ZX_FRAME_PADDING").integervalue();
  ZxEnv::setEnv("ZX_FRAME_NUMBER", ZxString(start));
  ZxEnv::setEnv("ZX_FRAME_START", ZxString(start));
  ZxEnv::setEnv("ZX_FRAME_END", ZxString(end));
  ZxEnv::setEnv("ZX_FRAME_STEP", ZxString(step));
  ZxEnv::setEnv("ZX_FRAME_RANGE", name);
  ZxEnv::setEnv("ZX_FRAME_PADDING", ZxString(padding));
  ZxEnv::setEnv("ZX_PADDED_FRAME_NUMBER", ZxString::padded_int(start, padding));
  ZxEnv::setEnv("ZX_PADDED_FRAME_START", ZxString::padded_int(start, padding));
  ZxEnv::setEnv("ZX_PADDED_FRAME_END", ZxString::padded_int(end, padding));
  ZxEnv::setEnv("ZX_PADDED_FRAME_STEP", ZxString::padded_int(step, padding));
}

ZxStringList _zx_flight_check_scripts(const ZxString& directories, ZxFlightCheckType kind) {
  ZxStringList scripts;
  ZxStringList dirs;
  ZxExpression::splitchar(directories, ',', dirs);
  for (int d = 0; d < dirs.length(); ++d) {
    // An empty entry, as between two commas, would leave the suffix alone and name a directory at
    // the root of the file system.
    if (dirs.get(d)->length() == 0) continue;
    ZxDir dir(*dirs.get(d) + kSuffix[kind]);
    ZxStringList names;
    for (int i = 0; i < dir.length(); ++i) {
      const ZxString& name = *dir.get(i);
      if (!skippedEntry(name)) names.append(new ZxString(name));
    }
    // Sorting is done within one directory, so the configured order of directories decides first.
    // For /a,/b and agenda preflights, everything in /a/agenda/pre runs before /b/agenda/pre.
    names.sort();
    for (int i = 0; i < names.length(); ++i)
      scripts.append(new ZxString(dir.dir() + "/" + *names.get(i)));
  }
  return scripts;
}

int _zx_run_script(const ZxString& path) {
  ZxConnection::init();
  // A local copy keeps the bytes that argv points to alive until the child has been waited for.
  ZxString file(path);
  char* argv[] = {const_cast<char*>(file.value()), nullptr};
  int code = runChild(file.value(), argv, ZxString("COMMAND: ") + file + "\n");
  setExitCode(code);
  return code;
}

int zxsystem(ZxString command) {
  return zxsystem(ZxString(), 0, command);
}

int zxsystem(ZxString shell, ZxString command) {
  return zxsystem(shell, 0, command);
}

int zxsystem(ZxString shell, unsigned char login, ZxString command) {
  ZxConnection::init();
  int code = _zxsystem_unix(shell, login, command);
  setExitCode(code);
  return code;
}

int _zxsystem_unix(ZxString shell, unsigned char login, ZxString command) {
  if (shell.length() == 0) shell = "/bin/sh";
  // A leading dash in the program name is the Unix convention for a login shell: /bin/bash becomes
  // -bash. The full path is still what gets executed.
  ZxString arg0 = login ? ZxString("-") + ZxFile::filename(shell) : ZxFile::filename(shell);
  char dashc[] = "-c";
  // The command is one argument, so quoting and expansion are left to the shell. The strings
  // behind these pointers must outlive runChild.
  char* argv[] = {const_cast<char*>(arg0.value()), dashc, const_cast<char*>(command.value()),
                  nullptr};
  ZxString banner = ZxString("INFO: Using shell: ") + shell + "\nCOMMAND: " + command + "\n";
  return runChild(shell.value(), argv, banner);
}

// Fails with -1 without looking at its arguments.
int _zxsystem_win32(ZxString, unsigned char, ZxString) {
  return -1;
}
