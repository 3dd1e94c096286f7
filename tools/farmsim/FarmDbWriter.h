#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Farm.h"

struct pg_conn;

namespace farmsim {

// The farm database as the supervisor keeps it: the rows of kiln.subjob (job, instance, worker
// address, status) follow the farm's instances, written through libpq whenever they change.
class FarmDbWriter {
 public:
  explicit FarmDbWriter(std::string conninfo);
  ~FarmDbWriter();
  FarmDbWriter(const FarmDbWriter&) = delete;
  FarmDbWriter& operator=(const FarmDbWriter&) = delete;

  // False with libpq's reason when the database cannot be reached.
  bool connect(std::string& error);
  // Replaces the table's rows with these in one transaction, unless they are the ones written
  // last. False with the reason when writing failed (the next sync tries again).
  bool sync(const std::vector<InstanceRow>& rows, std::string& error);
  // Syncs with the farm every periodMs on a thread of its own until stop().
  void start(Farm& farm, int periodMs);
  void stop();

 private:
  std::string _conninfo;
  pg_conn* _connection = nullptr;
  std::vector<InstanceRow> _written;
  bool _writtenOnce = false;
  std::atomic<bool> _stopping{false};
  std::thread _thread;
};

}  // namespace farmsim
