// How long one modification blocks the GUI thread: the form's changed parameters written into
// the request and the modify request to farmsim on loopback, for one job and for 500 jobs;
// against a supervisor that refuses the connection; and against one that takes the connection
// and never answers, which holds the thread for the client time-out (timeout_ms).

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <memory>

#include "BenchSize.h"
#include "app/LoopbackFarm.h"
#include "app/OwnSettings.h"
#include "plugin/Argument.h"
#include "plugin/impl/util/ModifyJob.h"
#include "ui/dialog/Prompter.h"
#include "zxsettings.h"

namespace {

// Counts warnings and shows nothing, so a failed request cannot hold the loop at a box that waits
// for a click. modifyJobs reports the count as failure_boxes.
class CountingPrompter : public ui::dialog::Prompter {
 public:
  void warning(QWidget*, const QString&, const QString&) override { ++warnings; }
  int warnings = 0;
};

farmsim::FarmOptions farmOptions() {
  farmsim::FarmOptions options;
  options.workers = 4;
  options.failRate = 0;
  return options;
}

// The standard page with five changed parameters, as the modify-jobs panel leaves it.
plugin::Argument::PageMap changedPages() {
  // All five rows get the same "max" of 100000 below, the text ones too; the two int values, 500
  // and 4, lie well under it.
  const struct {
    const char* name;
    const char* type;
    const char* text;
  } changed[] = {{"Priority", "int", "500"},
                 {"Hosts", "string", "sim-w01,sim-w02"},
                 {"Show", "string", "the show"},
                 {"Retries", "int", "4"},
                 {"Environment Variables", "table", "{'A': '1', 'B': '2', 'SCENE': 'x'}"}};
  plugin::Argument::ArgumentMap page;
  for (const auto& c : changed) {
    auto argument = std::make_shared<plugin::Argument>(
        c.name, QStringLiteral("bench/%1").arg(c.name),
        QVariantMap{{QStringLiteral("type"), QString::fromLatin1(c.type)},
                    {QStringLiteral("max"), 100000}});
    // The argument is configured and put in modify mode before it gets its value, and it is marked
    // as changed last, when the value is in place.
    argument->configure();
    argument->setModifyMode();
    argument->setStringValue(QString::fromLatin1(c.text), true);
    argument->changed(true);
    page.insert(c.name, argument);
  }
  plugin::Argument::PageMap pages;
  pages.insert(QStringLiteral("Kiln Basics"), page);
  return pages;
}

// Wall time in fractional milliseconds. The steady clock also counts the time the thread sleeps on
// a socket, which a CPU clock would leave out.
double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// A supervisor port that takes connections into its backlog and never answers.
struct SilentPort {
  // Port 0 in the zeroed address lets the kernel pick a free port, which getsockname then reads
  // back. Nothing calls accept: the kernel itself completes up to about 64 connections, so a
  // client connects and then waits for a reply.
  SilentPort() {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The checks stop at the first failure and leave port at 0; a descriptor that was opened is
    // still closed by the destructor.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(fd, 64) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    port = ntohs(address.sin_port);
  }
  ~SilentPort() {
    if (fd >= 0) close(fd);
  }
  int fd = -1;
  int port = 0;
};

enum class Supervisor { answers, refuses, silent };

// Runs one scenario: submits the jobs, brings the supervisor into the wanted state, then times
// plugin::impl::modifyJobs alone. Each pass sends the same values to the same jobs, so passes
// after the first change nothing new.
void modifyJobs(benchmark::State& state, int jobs, Supervisor supervisor, int timeoutMs = 5000) {
  kilnbench::LoopbackFarm farm(farmOptions());
  if (!farm.started) {
    state.SkipWithError("farmsim did not start");
    return;
  }
  zxsettimeout(timeoutMs);
  QStringList ids;
  {
    ZxJobList list;
    for (int i = 0; i < jobs; ++i) {
      auto* job = new ZxJob;
      job->name(ZxString("bench"));
      list.append(job);
    }
    // The farm gives the jobs their ids, so the ids for the request are read from this list and
    // not from the one submitted.
    ZxJobList added;
    farm.farm->submit(list, ZxString("bench"), &added);
    for (int i = 0; i < added.length(); ++i) ids << QString::number(added.get(i)->id());
  }
  SilentPort silent;
  // The server stops only after the jobs are submitted. For refuses, that leaves its port without
  // a listener; for silent, the client's ports are then pointed at the socket that never answers.
  if (supervisor != Supervisor::answers) farm.server->stop();
  if (supervisor == Supervisor::silent) zxseam::setPorts(silent.port, silent.port, silent.port);
  const plugin::Argument::PageMap pages = changedPages();
  // Declared before the scope object that refers to it, so it is destroyed after it.
  CountingPrompter prompter;
  ui::dialog::ScopedPrompter scoped(prompter);
  double blockedMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    plugin::impl::modifyJobs(ids, pages, nullptr);
    blockedMs += msSince(start);
  }
  state.counters["blocked_ms"] = blockedMs / double(state.iterations());
  // A total over all passes, unlike blocked_ms, which is a mean: one box in each of 5 passes gives
  // 5.
  state.counters["failure_boxes"] = prompter.warnings;
  // Read before the next line sets the time-out back to 0, or the counter would not show the value
  // used in the loop.
  state.counters["timeout_ms"] = zxgettimeout();
  zxsettimeout(0);
}

void BM_ModifyOneJob(benchmark::State& state) {
  modifyJobs(state, 1, Supervisor::answers);
}
// With a fixed count the library runs the function once. Without it, the function would be called
// again with growing counts, each call starting a new farm and submitting again.
BENCHMARK(BM_ModifyOneJob)->Unit(benchmark::kMillisecond)->Iterations(zxbench::sized(50, 1));

void BM_Modify500Jobs(benchmark::State& state) {
  modifyJobs(state, zxbench::sized(500, 10), Supervisor::answers);
}
BENCHMARK(BM_Modify500Jobs)->Unit(benchmark::kMillisecond)->Iterations(zxbench::sized(10, 1));

void BM_ModifyRefused(benchmark::State& state) {
  modifyJobs(state, 1, Supervisor::refuses);
}
BENCHMARK(BM_ModifyRefused)->Unit(benchmark::kMillisecond)->Iterations(zxbench::sized(5, 1));

// The worst case, with a time-out of one second.
void BM_ModifySilent(benchmark::State& state) {
  modifyJobs(state, 1, Supervisor::silent, 1000);
}
BENCHMARK(BM_ModifySilent)->Unit(benchmark::kMillisecond)->Iterations(zxbench::sized(2, 1));

}  // namespace

int main(int argc, char** argv) {
  return runWidgetBenchmarks(argc, argv);
}
