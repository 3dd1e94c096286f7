#pragma once

#include <QObject>
#include <atomic>
#include <string>

namespace farmsim {

class Farm;
class FarmDbWriter;
class ProxyService;

// Publishes the farm's change feed through the proxy service: a run of changes of one kind
// becomes one message of at most `batch` rows, in the order of the feed. A pushed row is the row
// the lists show: its columns and the record. Works on the service's
// thread; the farm only wakes it.
//
// With a farm database, the database takes the rows of the moment the changes were taken before
// they are pushed: a client that reads the database on a pushed worker finds what the worker
// record says, or what the next push will say.
class ProxyFeed {
 public:
  ProxyFeed(Farm& farm, ProxyService& service, int batch = 1000, FarmDbWriter* database = nullptr);
  ~ProxyFeed();
  ProxyFeed(const ProxyFeed&) = delete;
  ProxyFeed& operator=(const ProxyFeed&) = delete;

  // Publishes what changed since the last call; the farm's wake-ups end here too.
  void flush();

 private:
  Farm& _farm;
  ProxyService& _service;
  const int _batch;
  FarmDbWriter* _database;
  std::string _databaseError;  // the last one, said once
  QObject _context;            // lives on the service's thread: the wake-ups are queued to it
  std::atomic<bool> _scheduled{false};
};

}  // namespace farmsim
