// The proxy client under a stream of job updates: 100 pushed messages of 1000 jobs each from
// the simulator's proxy service on loopback, received, decoded, ordered and handed on by queued
// delivery to the GUI thread, against decoding the same bytes alone. Then the heap the simulated
// farm holds for 10k jobs of 100 frames while they render behind its proxy service.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>
#include <memory>

#include "BenchMeasure.h"
#include "BenchSize.h"
#include "FarmClock.h"
#include "ProxyFeed.h"
#include "ProxyService.h"
// The farm names a field after a word Qt takes as a keyword.
#pragma push_macro("slots")
#undef slots
#include "Farm.h"
#pragma pop_macro("slots")
#include "proxy/KilnSupervisorProxyClient.h"
#include "type/KilnJob.h"
#include "type/NetworkMessage.h"

namespace {

const int kBatches = zxbench::sized(100, 2);
const int kJobsPerBatch = zxbench::sized(1000, 10);

// A job as the lists carry it: texts, tallies, times and a short agenda.
std::shared_ptr<type::KilnJob> sampleJob(int id) {
  auto job = std::make_shared<type::KilnJob>();
  job->id = id;
  job->name = QStringLiteral("shot%1 comp v012").arg(id);
  job->user = QStringLiteral("anna");
  job->status = QStringLiteral("running");
  job->prototype = QStringLiteral("cmdrange");
  job->cluster = QStringLiteral("/render");
  job->priority = 50;
  job->cpus = 4;
  job->todo = 10;
  job->timeSubmit = QDateTime::fromSecsSinceEpoch(1700000000 + id, Qt::UTC);
  job->lastUpdate = job->timeSubmit;
  for (int f = 1; f <= 10; ++f) {
    type::KilnWork work;
    work.name = QString::number(f);
    work.status = QStringLiteral("complete");
    job->agenda.append(work);
  }
  return job;
}

// The pushed bytes of the batches; serials are written in at send time.
const QList<QByteArray>& batches() {
  static const QList<QByteArray> encoded = [] {
    QList<QByteArray> out;
    for (int b = 0; b < kBatches; ++b) {
      type::NetworkMessage message;
      message.type = type::NetworkMessage::jobUpdates;
      for (int j = 0; j < kJobsPerBatch; ++j) {
        const int id = b * kJobsPerBatch + j + 1;
        type::KilnItemData row;
        row.element = sampleJob(id);
        row.columns.insert(0, id);
        message.updates.insert(QString::number(id), std::move(row));
      }
      message.serial = 1;
      out.append(type::toPushed(message));
    }
    return out;
  }();
  return encoded;
}

// The service runs on a thread of its own, as it would in a process of its own: the main thread
// does only the client's work.
void BM_ProxyClientHandsOnPushedJobs(benchmark::State& state) {
  QThread serviceThread;
  serviceThread.start();
  QObject serviceContext;
  serviceContext.moveToThread(&serviceThread);
  std::unique_ptr<farmsim::ProxyService> service;
  QString error;
  auto onService = [&](auto&& work, Qt::ConnectionType type = Qt::BlockingQueuedConnection) {
    QMetaObject::invokeMethod(&serviceContext, std::forward<decltype(work)>(work), type);
  };
  onService([&] {
    farmsim::ProxyOptions options;
    options.port = 0;
    options.catchUpPort = 0;
    service = std::make_unique<farmsim::ProxyService>(options);
    if (!service->start(error)) service.reset();
  });
  if (!service) {
    state.SkipWithError(error.toStdString().c_str());
    serviceThread.quit();
    serviceThread.wait();
    return;
  }
  proxy::KilnSupervisorProxyClient::Options clientOptions;
  clientOptions.catchUpPort = service->catchUpPort();
  proxy::KilnSupervisorProxyClient client(
      QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(service->port())), clientOptions);
  QObject receiver;
  qint64 rows = 0;
  QObject::connect(
      &client, &proxy::KilnSupervisorProxyClient::jobsUpdated, &receiver,
      [&rows](const type::KilnItemModelData& data) { rows += data.size(); }, Qt::QueuedConnection);
  bool connected = false;
  QObject::connect(&client, &proxy::KilnSupervisorProxyClient::connected, &receiver,
                   [&connected] { connected = true; });
  QElapsedTimer wait;
  wait.start();
  while (!connected && wait.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  int clients = 0;
  while (clients < 1 && wait.elapsed() < 10000) onService([&] { clients = service->clients(); });

  quint64 serial = 0;
  for (auto _ : state) {
    rows = 0;
    onService(
        [&service, first = serial] {
          quint64 next = first;
          for (QByteArray batch : batches()) {
            qToBigEndian<quint64>(++next, batch.data());
            service->sendRaw(batch);
          }
        },
        Qt::QueuedConnection);
    serial += kBatches;
    while (rows < qint64(kBatches) * kJobsPerBatch)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  client.stop();
  onService([&] { service.reset(); });
  serviceThread.quit();
  serviceThread.wait();
  state.SetItemsProcessed(state.iterations() * kBatches * kJobsPerBatch);
  state.counters["per_batch_ms"] =
      benchmark::Counter(double(kBatches) * 1e-3, benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProxyClientHandsOnPushedJobs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodePushedJobsAlone(benchmark::State& state) {
  const QList<QByteArray>& bytes = batches();
  for (auto _ : state) {
    for (const QByteArray& batch : bytes) {
      type::NetworkMessage message;
      benchmark::DoNotOptimize(type::fromPushed(batch, message));
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatches * kJobsPerBatch);
  state.counters["per_batch_ms"] =
      benchmark::Counter(double(kBatches) * 1e-3, benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodePushedJobsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10k jobs of 100 frames on a farm of 200 workers whose frames run for five simulated minutes,
// every change published by the proxy service: the heap the farm and the service hold for them.
void BM_FarmsimHolds10kJobs(benchmark::State& state) {
  const int kJobs = zxbench::sized(10000, 50);
  const int kFrames = zxbench::sized(100, 10);
  double held = 0;
  for (auto _ : state) {
    const double before = zxbench::heapBytes();
    {
      farmsim::ManualClock clock;
      farmsim::FarmOptions options;
      options.workers = 200;
      farmsim::Farm farm(options, clock);
      farmsim::ProxyOptions proxyOptions;
      proxyOptions.port = 0;
      proxyOptions.catchUpPort = 0;
      farmsim::ProxyService service(proxyOptions);
      QString error;
      if (!service.start(error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
      }
      farmsim::ProxyFeed feed(farm, service);
      ZxJobList jobs;
      for (int j = 0; j < kJobs; ++j) {
        auto* job = new ZxJob;
        job->name(ZxString(("orchard comp sh" + std::to_string(10 * (j + 1))).c_str()));
        job->user(ZxString(("user" + std::to_string(j % 40)).c_str()));
        job->prototype("cmdrange");
        job->prod_show("orchard");
        job->cpus(2);
        job->range(ZxString(("1-" + std::to_string(kFrames)).c_str()));
        for (int f = 1; f <= kFrames; ++f) {
          auto* work = new ZxWork;
          work->name(ZxString(std::to_string(f).c_str()));
          job->agenda().append(work);
        }
        jobs.append(job);
      }
      farm.submit(jobs, ZxString("bench"), nullptr);
      jobs.clear();
      // Five simulated minutes in steps of ten seconds, the service publishing after each.
      for (int step = 0; step < 30; ++step) {
        clock.advance(10000);
        farm.tick();
        QCoreApplication::processEvents();
      }
      held = zxbench::heapBytes() - before;
    }
  }
  state.counters["held_MiB"] = held / (1024.0 * 1024.0);
}
BENCHMARK(BM_FarmsimHolds10kJobs)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  batches();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
