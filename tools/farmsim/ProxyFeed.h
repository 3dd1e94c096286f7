#pragma once

#include <QObject>
#include <atomic>

namespace farmsim {

class Farm;
class ProxyService;

// Publishes the farm's change feed through the proxy service: a run of changes of one kind
// becomes one message of at most `batch` rows, in the order of the feed. A pushed row is the row
// the lists show: its columns and the record. Works on the service's
// thread; the farm only wakes it.
class ProxyFeed {
 public:
  ProxyFeed(Farm& farm, ProxyService& service, int batch = 1000);
  ~ProxyFeed();
  ProxyFeed(const ProxyFeed&) = delete;
  ProxyFeed& operator=(const ProxyFeed&) = delete;

  // Publishes what changed since the last call; the farm's wake-ups end here too.
  void flush();

 private:
  Farm& _farm;
  ProxyService& _service;
  const int _batch;
  QObject _context;  // lives on the service's thread: the wake-ups are queued to it
  std::atomic<bool> _scheduled{false};
};

}  // namespace farmsim
