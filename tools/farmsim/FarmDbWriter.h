#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "Farm.h"

struct pg_conn;

namespace farmsim {

// The farm database as the supervisor keeps it: the tables of schema kiln (jobs, their agenda
// items and instances, the workers) follow the farm, written through libpq whenever they change.
class FarmDbWriter {
 public:
  explicit FarmDbWriter(std::string conninfo);
  ~FarmDbWriter();
  FarmDbWriter(const FarmDbWriter&) = delete;
  FarmDbWriter& operator=(const FarmDbWriter&) = delete;

  // False with libpq's reason when the database cannot be reached.
  bool connect(std::string& error);
  // Brings the tables to these rows in one transaction: the first time by replacing their rows,
  // then by writing only the rows that changed since the rows written last. False with the
  // reason when writing failed (the next sync writes everything again).
  bool sync(const DatabaseRows& rows, std::string& error);
  // Syncs with the farm every periodMs on a thread of its own until stop(): for a farm whose
  // changes nobody pushes.
  void start(Farm& farm, int periodMs);
  void stop();

 private:
  pg_conn* _connection = nullptr;
  std::string _conninfo;
  DatabaseRows _written;
  bool _writtenOnce = false;
  std::atomic<bool> _stopping{false};
  std::thread _thread;
};

}  // namespace farmsim
