// farmsim: a render farm on loopback for trying the client library, its Python module and the
// desktop application without a farm. It plays the supervisor, its sub-port and a set of
// workers with the farm's own framing and request tags, and renders nothing: agenda items run
// for a few simulated seconds and complete, or fail now and then.
//
// Built twice: farmsim, plain C++ and quick to start for the tests that run it, and
// farmsim-proxy, which also serves the supervisor proxy service that pushes the changes of the
// farm's jobs and workers to the desktop application (Qt and the application's records).

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "Farm.h"
#include "FarmDbWriter.h"
#include "FarmHosts.h"
#include "FarmSeed.h"
#include "FarmServer.h"

#ifdef FARMSIM_PROXY
#include <QCoreApplication>
#include <QMetaObject>
#include <thread>

#include "ProxyFeed.h"
#include "ProxyService.h"
// The farm names a field after a word Qt takes as a keyword; this file needs no Qt keywords.
#undef slots
#endif

namespace {

// Printed by --help and after a command line error, followed by the text of FarmUsers. The
// defaults in parentheses are plain text, not read from the option structs, so a changed default
// has to be changed here as well.
const char kUsage[] =
    "usage: farmsim [options]\n"
    "  --port N            supervisor port, TCP and UDP (50001; 0: any free one)\n"
    "  --sub-port N        supervisor sub-port (50002; 0: any)\n"
    "  --worker-port N     worker daemon port (50011; 0: any); every worker answers on its own\n"
    "                      loopback address 127.0.1.x\n"
    "  --worker-ports      give each worker a port of its own on 127.0.0.1 instead, counted\n"
    "                      from --worker-port\n"
    "  --workers N         number of workers (20)\n"
    "  --slots N           processor slots per worker (2)\n"
    "  --jobs FILE         seed jobs: a job list or job, binary or XML archive\n"
    "  --sample N          add N demonstration jobs\n"
    "  --dependency-group  add a process group of 12 jobs whose callbacks wait on each other\n"
    "  --write-sample FILE write the demonstration jobs as an XML seed file and exit\n"
    "  --speed F           simulated seconds per real second (1): work runs faster, while\n"
    "                      record times stay the wall clock's\n"
    "  --frame-seconds A-B simulated seconds an agenda item runs (3-8)\n"
    "  --fail-rate R       share of agenda items that fail, 0 to 1 (0.05)\n"
    "  --seed N            random seed, for runs that repeat (1)\n"
    "  --warm-up S         open S simulated seconds into the run: the seed and demonstration\n"
    "                      jobs have run that long, their records dated back so (0)\n"
    "  --new-job-every S   a demonstration job arrives every S simulated seconds (0: none)\n"
    "  --domain NAME       farm domain answered to discovery (none: any)\n"
    "  --version TEXT      the supervisor's version, first word of its ping answer (8.1-0)\n"
    "  --farm-db CONNINFO  keep the farm database's tables (schema kiln) current (a libpq\n"
    "                      connection string); farmsim-proxy writes them with each push\n"
    "  --local-worker      one more worker, named after this machine, whose daemon also\n"
    "                      answers on 127.0.0.1\n"
    "  --frame-images DIR  completed frames write a small picture into DIR/<job>/<frame>.ppm\n"
    "                      and name it as their output; a job keeps the pictures of its\n"
    "                      newest frames only, a removed job none\n"
    "  --frame-images-per-job N\n"
    "                      how many pictures a job keeps (25)\n"
    "  --log-dir DIR       write the supervisor's and the local worker's logs, DIR/supelog\n"
    "                      and DIR/workerlog\n"
    "  --hosts-file FILE   write the workers' names and addresses (and localhost) to FILE in\n"
    "                      the hosts form, for clients run under nss_wrapper\n"
    "  --winnt-workers N   the first N workers run Windows (0)\n"
    "  --password-key FILE decrypt password orders with this key pair (see\n"
    "                      test-password-key.txt); without one they fail\n"
    "  --password-reply T  answer password orders with tag T: 1 takes them (1), 3 refuses,\n"
    "                      4 fails\n"
#ifdef FARMSIM_PROXY
    "  --proxy-port N      the proxy service's WebSocket port (50555; 0: any free one)\n"
    "  --catch-up-port N   the proxy service's catch-up port (50556; 0: any free one)\n"
    "  --scramble-key KEY  scramble what the proxy service pushes with KEY\n"
    "  --proxy-cert FILE   serve the proxy over TLS (wss) with this certificate (PEM)\n"
    "  --proxy-cert-key FILE  and this RSA key (PEM, no pass phrase)\n"
#endif
    ;

// Reads a whole decimal number within lo and hi, both included. Text left over after the digits
// ("12x"), empty text and overflow are refused, and out keeps its old value then. errno is cleared
// first because strtol sets it on overflow but does not reset it on success.
bool number(const char* text, long lo, long hi, long& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno || !end || *end || end == text || v < lo || v > hi) return false;
  out = v;
  return true;
}

// One line of a daemon's log in DIR/NAME, as the farm's daemons write theirs; nothing without
// a folder.
void daemonLog(const std::string& dir, const char* name, const std::string& line) {
  if (dir.empty()) return;
  // Opened for appending and closed again for each line, so a line is in the file as soon as this
  // returns. A log that cannot be opened is skipped without stopping the farm.
  std::FILE* log = std::fopen((dir + "/" + name).c_str(), "a");
  if (!log) return;
  char stamp[32] = {};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::fprintf(log, "%s INFO: %s\n", stamp, line.c_str());
  std::fclose(log);
}

// Gives the exit code for a bad command line, 2; main returns 1 when a valid command line fails at
// start-up.
int fail(const std::string& what) {
  std::fprintf(stderr, "farmsim: %s\n%s%s", what.c_str(), kUsage, farmsim::FarmUsers::usage());
  return 2;
}

}  // namespace

// Reads the options, fills the farm with its jobs, opens the ports, announces them on stdout and
// then waits for a stop signal. The objects built on the way refer to earlier ones, so their order
// of declaration matters: locals are destroyed in reverse, and the farm outlives the servers that
// use it.
int main(int argc, char** argv) {
  farmsim::FarmOptions farm;
  farmsim::ServerOptions server;
#ifdef FARMSIM_PROXY
  farmsim::ProxyOptions proxy;
#endif
  std::string jobsFile, writeSample, farmDb, hostsFile, passwordKey, logDir;
  long passwordReply = 1;
  long sample = 0;
  double speed = 1;
  bool dependencyGroup = false;
  // Options without a value have to be handled above the line that takes the next argument, since
  // everything below it expects one. The next argument is taken whatever it looks like: "--jobs
  // --sample" names a file "--sample". An option given twice keeps its last value.
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt == "-h" || opt == "--help") {
      std::fputs(kUsage, stdout);
      std::fputs(farmsim::FarmUsers::usage(), stdout);
      return 0;
    }
    if (opt == "--worker-ports") {
      server.workerPerPort = true;
      continue;
    }
    if (opt == "--dependency-group") {
      dependencyGroup = true;
      continue;
    }
    if (opt == "--local-worker") {
      char name[256] = {};
      // One byte less than the buffer, which starts out zeroed, so the name stays terminated even
      // if it is cut off.
      if (gethostname(name, sizeof name - 1) != 0 || !*name) return fail("no machine name");
      farm.localWorker = name;
      continue;
    }
    if (i + 1 >= argc) return fail("missing value of " + opt);
    const char* val = argv[++i];
    long n = 0;
#ifdef FARMSIM_PROXY
    if (opt == "--proxy-port" || opt == "--catch-up-port") {
      // 0 is allowed and lets the system choose; the ready line then reports the port it chose.
      if (!number(val, 0, 65535, n)) return fail("bad port: " + std::string(val));
      (opt == "--proxy-port" ? proxy.port : proxy.catchUpPort) = static_cast<int>(n);
      continue;
    }
    if (opt == "--scramble-key" || opt == "--proxy-cert" || opt == "--proxy-cert-key") {
      (opt == "--scramble-key" ? proxy.key
       : opt == "--proxy-cert" ? proxy.certificateFile
                               : proxy.keyFile) = QString::fromLocal8Bit(val);
      continue;
    }
#endif
    std::string bad;
    // A true result means the option belongs to the users' settings, even when its value is wrong;
    // bad then holds the reason.
    if (farmsim::FarmUsers::parseOption(opt, val, farm.users, bad)) {
      if (!bad.empty()) return fail(bad);
      continue;
    }
    if (opt == "--port" || opt == "--sub-port" || opt == "--worker-port") {
      if (!number(val, 0, 65535, n)) return fail("bad port: " + std::string(val));
      (opt == "--port"       ? server.port
       : opt == "--sub-port" ? server.subPort
                             : server.workerPort) = static_cast<int>(n);
    } else if (opt == "--workers") {
      if (!number(val, 0, 10000, n)) return fail("bad number of workers: " + std::string(val));
      farm.workers = static_cast<int>(n);
    } else if (opt == "--slots") {
      if (!number(val, 1, 64, n)) return fail("bad number of slots: " + std::string(val));
      farm.slots = static_cast<int>(n);
    } else if (opt == "--jobs") {
      jobsFile = val;
    } else if (opt == "--sample") {
      // number writes straight into sample, which is long for that reason; the upper limit keeps
      // the later casts to int within range.
      if (!number(val, 0, 100000, sample)) return fail("bad sample count: " + std::string(val));
    } else if (opt == "--write-sample") {
      writeSample = val;
    } else if (opt == "--speed") {
      char* end = nullptr;
      speed = std::strtod(val, &end);
      // Written as a negated range so that "nan", which strtod accepts, is refused: comparisons
      // with NaN are false. An empty value reads as 0 and fails the same test.
      if (!end || *end || !(speed > 0 && speed <= 100000)) return fail("bad speed: " + opt);
    } else if (opt == "--frame-seconds") {
      long a = 0, b = 0;
      // Split at the first dash: "3-8" gives 3 and 8, while "5" without a dash serves as both
      // ends. The second number has the first as its lower limit, so "8-3" is refused, and "-3"
      // fails because its first part is empty.
      const char* dash = std::strchr(val, '-');
      const std::string first = dash ? std::string(val, dash) : std::string(val);
      if (!number(first.c_str(), 1, 86400, a) || !number(dash ? dash + 1 : val, a, 86400, b))
        return fail("bad frame seconds: " + std::string(val));
      farm.frameMinSec = static_cast<int>(a);
      farm.frameMaxSec = static_cast<int>(b);
    } else if (opt == "--fail-rate") {
      char* end = nullptr;
      farm.failRate = std::strtod(val, &end);
      // The same negated form as for the speed, to refuse NaN; here both 0 and 1 are allowed.
      if (!end || *end || !(farm.failRate >= 0 && farm.failRate <= 1))
        return fail("bad fail rate: " + std::string(val));
    } else if (opt == "--seed") {
      if (!number(val, 0, 0x7fffffff, n)) return fail("bad seed: " + std::string(val));
      farm.seed = static_cast<unsigned>(n);
    } else if (opt == "--warm-up" || opt == "--new-job-every") {
      // At most a year, 31536000 seconds, which fits an int.
      if (!number(val, 0, 86400 * 365, n)) return fail("bad seconds: " + std::string(val));
      (opt == "--warm-up" ? farm.warmUpSec : farm.newJobEverySec) = static_cast<int>(n);
    } else if (opt == "--farm-db") {
      farmDb = val;
    } else if (opt == "--log-dir") {
      logDir = val;
    } else if (opt == "--frame-images") {
      farm.frameImages = val;
    } else if (opt == "--frame-images-per-job") {
      if (!number(val, 1, 1000000, n)) return fail("bad number of pictures: " + std::string(val));
      farm.frameImagesPerJob = static_cast<int>(n);
    } else if (opt == "--hosts-file") {
      hostsFile = val;
    } else if (opt == "--winnt-workers") {
      if (!number(val, 0, 10000, n)) return fail("bad number of workers: " + std::string(val));
      farm.winntWorkers = static_cast<int>(n);
    } else if (opt == "--password-key") {
      passwordKey = val;
    } else if (opt == "--password-reply") {
      // 1, 3 and 4 are the tags on offer, so 2 is cut out of the range.
      if (!number(val, 1, 4, passwordReply) || passwordReply == 2)
        return fail("bad password reply: " + std::string(val));
    } else if (opt == "--domain") {
      farm.domain = val;
    } else if (opt == "--version") {
      // One word: clients find the version by its place among the words of the answer.
      if (!*val || std::strpbrk(val, " \t\r\n\v\f"))
        return fail("bad version: " + std::string(val));
      farm.version = val;
    } else {
      return fail("unknown option " + opt);
    }
  }

  // Done after the whole command line is read, so --sample counts wherever it stands; without it,
  // or with 0, five jobs are written. This path ends before a farm is made or a port opened.
  if (!writeSample.empty()) {
    ZxJobList jobs;
    farmsim::sampleJobs(sample > 0 ? static_cast<int>(sample) : 5, jobs);
    if (!jobs.archiveXML(ZxString(writeSample.c_str()))) {
      std::fprintf(stderr, "farmsim: cannot write %s\n", writeSample.c_str());
      return 1;
    }
    return 0;
  }

  // Signals are taken by sigwait below, not by whichever thread they happen to reach.
  sigset_t stopSignals;
  // New threads inherit the signal mask, so the signals must be blocked before anything below
  // starts a thread. A thread with one of them unblocked could receive it, and the default action
  // would end the process without the orderly stop at the end of main.
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

#ifdef FARMSIM_PROXY
  // The proxy service runs on this thread's event loop; another thread waits for the signals.
  int qtArgc = 1;
  // Qt is shown only the program name, so it does not interpret farmsim's own options. The
  // application keeps a reference to the count, which is why that is a variable living as long as
  // app.
  QCoreApplication app(qtArgc, argv);
#endif

  farmsim::ScaledClock clock(speed);
  farmsim::Farm sim(farm, clock);
  sim.passwordReply(static_cast<int>(passwordReply));
  std::string error;
  // Key and hosts file are dealt with before any port opens, so a bad path ends the run before a
  // client can connect.
  if (!passwordKey.empty() && !sim.loadPasswordKey(passwordKey, error)) {
    std::fprintf(stderr, "farmsim: %s\n", error.c_str());
    return 1;
  }
  if (!hostsFile.empty() && !farmsim::writeHostsFile(sim, hostsFile, error)) {
    std::fprintf(stderr, "farmsim: %s\n", error.c_str());
    return 1;
  }
  ZxJobList seed;
  // A seed file that yields no jobs is an error, not an empty farm: whoever named the file expects
  // its jobs.
  if (!jobsFile.empty() && !farmsim::loadSeed(jobsFile, seed)) {
    std::fprintf(stderr, "farmsim: no jobs in %s\n", jobsFile.c_str());
    return 1;
  }
  // The demonstration jobs join those of the file in one list, and the dependency group comes last
  // because its callbacks need to know their job ids beforehand. With five jobs already in the
  // list, the group starts at id 6.
  farmsim::sampleJobs(static_cast<int>(sample), seed);
  // Ids are handed out in list order from the first: the group's follow the others'.
  if (dependencyGroup) farmsim::dependencyGroup(1 + seed.length(), seed);
  // The jobs must be in the farm before the tick, or the warm-up would have nothing to run. Both
  // come before the servers start, so the first client already finds the farm warmed up.
  sim.submit(seed, "farmsim", nullptr);
  sim.tick();  // plays the warm-up

  // Declared ahead of the servers and the feed, so it is destroyed after them; the feed holds a
  // plain pointer to it. It stays null without --farm-db.
  std::unique_ptr<farmsim::FarmDbWriter> farmDatabase;
  if (!farmDb.empty()) {
    farmDatabase = std::make_unique<farmsim::FarmDbWriter>(farmDb);
    std::string error;
    // A database that was asked for but cannot be reached ends the run instead of leaving its
    // tables out of date.
    if (!farmDatabase->connect(error)) {
      std::fprintf(stderr, "farmsim: farm database: %s", error.c_str());
      return 1;
    }
#ifndef FARMSIM_PROXY
    // In the plain build the writer follows the farm by itself. In the proxy build it is handed to
    // the feed instead, which writes the rows before pushing them.
    farmDatabase->start(sim, 50);
#endif
  }

  farmsim::FarmServer daemons(sim, server);
  if (!daemons.start(error)) {
    std::fprintf(stderr, "farmsim: %s\n", error.c_str());
    return 1;
  }
#ifdef FARMSIM_PROXY
  // Lives on this thread, whose event loop serves its sockets. Connections made before app.exec()
  // runs wait until then.
  farmsim::ProxyService proxyService(proxy);
  QString why;
  if (!proxyService.start(why)) {
    std::fprintf(stderr, "farmsim: %s\n", why.toLocal8Bit().constData());
    // The daemons are already running at this point, so they are stopped before leaving.
    daemons.stop();
    return 1;
  }
  // The feed writes the farm database with what it pushes.
  auto feed = std::make_unique<farmsim::ProxyFeed>(sim, proxyService, 1000, farmDatabase.get());
#endif
  // Printed once the ports are open, with the numbers really in use, so a program that starts
  // farmsim can wait for this line and read the ports from it. The line is left open here: the
  // proxy build adds its two ports, the plain build just ends it.
  std::printf("farmsim ready port=%d sub-port=%d worker-port=%d workers=%d layout=%s",
              daemons.port(), daemons.subPort(), daemons.workerPort(0), sim.workerCount(),
              server.workerPerPort ? "ports" : "addresses");
  daemonLog(logDir, "supelog",
            "supervisor " + farm.version + " started: port " + std::to_string(daemons.port()) +
                ", " + std::to_string(sim.workerCount()) + " workers");
  if (!farm.localWorker.empty())
    daemonLog(logDir, "workerlog",
              "worker " + farm.localWorker + " started: port " +
                  std::to_string(daemons.workerPort(0)) + ", " + std::to_string(farm.slots) +
                  " slots");
#ifdef FARMSIM_PROXY
  std::printf(" proxy-port=%d catch-up-port=%d\n", proxyService.port(), proxyService.catchUpPort());
  // Output to a pipe is buffered in blocks, so without the flush a waiting parent process would
  // not see the ready line.
  std::fflush(stdout);
  // sigwait blocks, and this thread is needed for the event loop. The quit is queued to the
  // application, so it runs on the main thread, and a signal that arrives before exec() starts is
  // not lost: the queued call waits for the loop.
  std::thread waiter([&stopSignals, &app] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
  });
  app.exec();
  // The quit is queued after sigwait has returned, so the thread is about finished by now. It has
  // to be joined, since destroying a joinable std::thread terminates the program.
  waiter.join();
  // The feed goes first, while the farm, the proxy service and the database writer it refers to
  // still exist and before the writer is stopped below.
  feed.reset();
#else
  std::printf("\n");
  std::fflush(stdout);
  int signal = 0;
  // The plain build has no event loop, so the main thread itself waits here. A signal that came
  // during start-up is still pending, as it was blocked, and is taken at once.
  sigwait(&stopSignals, &signal);
#endif
  daemons.stop();
  daemonLog(logDir, "supelog", "supervisor stopped");
  if (!farm.localWorker.empty()) daemonLog(logDir, "workerlog", "worker stopped");
  // Stopped after the daemons, and in the proxy build after the feed that writes through it.
  if (farmDatabase) farmDatabase->stop();
  // The counts are read after the daemons have stopped.
  std::printf("farmsim stopped: %lld connections served, %lld turned away\n", daemons.served(),
              daemons.turnedAway());
  return 0;
}
