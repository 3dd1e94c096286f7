/*
 * Mirrors the farm's rows into a PostgreSQL database by writing differences. A background thread
 * takes a snapshot each period and hands it to sync(), which compares it with the last committed
 * one and sends the deletes and upserts in one transaction. After a failed transaction the old
 * snapshot no longer counts, and the next sync empties the tables and writes them anew. The
 * connection and the snapshot are used without a lock, so sync() must not be called directly while
 * the thread runs.
 */
#include "FarmDbWriter.h"

#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace farmsim {

namespace {

// Only a command without a result set counts as success; a select would be reported as failed. The
// message is copied because libpq owns its buffer.
bool run(PGconn* connection, const char* sql, std::string& error) {
  PGresult* result = PQexec(connection, sql);
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok) error = PQerrorMessage(connection);
  PQclear(result);
  return ok;
}

// values[0] binds to $1, values[1] to $2. With no types given, the server infers them from the
// columns, so numbers can be passed as text.
bool runWith(PGconn* connection, const std::string& sql, const std::vector<std::string>& values,
             std::string& error) {
  std::vector<const char*> params;
  params.reserve(values.size());
  for (const std::string& v : values) params.push_back(v.c_str());
  PGresult* result = PQexecParams(connection, sql.c_str(), static_cast<int>(params.size()), nullptr,
                                  params.data(), nullptr, nullptr, 0);
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok) error = PQerrorMessage(connection);
  PQclear(result);
  return ok;
}

// One table of the farm database: its key columns, then its other columns.
struct TableSpec {
  const char* name;
  // Names must stand in the order of the strings in the DatabaseRows key and value vectors, since
  // they are matched by position alone.
  std::vector<const char*> keys;
  std::vector<const char*> columns;
  // A member pointer lets one spec pick the same table from both the old and the new snapshot.
  DatabaseRows::Table DatabaseRows::*rows;
};

const std::vector<TableSpec>& tables() {
  static const std::vector<TableSpec> specs = {
      {"kiln.job", {"id"}, {"status", "lastupdate"}, &DatabaseRows::job},
      {"kiln.work", {"jobid", "id"}, {"subid", "status"}, &DatabaseRows::work},
      {"kiln.subjob", {"jobid", "id"}, {"address", "status"}, &DatabaseRows::subjob},
      {"kiln.host", {"name"}, {"address", "macaddress"}, &DatabaseRows::host},
  };
  return specs;
}

// The names joined by ", ", each written by `part` with its name and its position from 1.
template <class Part>
std::string joined(const std::vector<const char*>& names, Part part) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + part(names[i], i + 1);
  return out;
}

// The statements that bring the table from `before` to `after`; only the names of the fixed
// tables and columns go into their text, every value is bound.
bool syncTable(PGconn* connection, const TableSpec& t, const DatabaseRows::Table* before,
               const DatabaseRows::Table& after, std::string& error) {
  // For kiln.work this gives "jobid = $1 and id = $2", so a row's key vector can be bound as it
  // is.
  std::string where;
  for (size_t i = 0; i < t.keys.size(); ++i)
    where += (i ? " and " : "") + std::string(t.keys[i]) + " = $" + std::to_string(i + 1);
  const std::string remove = "delete from " + std::string(t.name) + " where " + where;
  // Without an earlier snapshot the table's content is unknown, so it is emptied first.
  if (!before && !run(connection, ("delete from " + std::string(t.name)).c_str(), error))
    return false;
  if (before)
    for (const auto& [key, values] : *before)
      if (!after.count(key) && !runWith(connection, remove, key, error)) return false;
  std::vector<const char*> all = t.keys;
  all.insert(all.end(), t.columns.begin(), t.columns.end());
  const auto name = [](const char* column, size_t) { return std::string(column); };
  const auto mark = [](const char*, size_t n) { return "$" + std::to_string(n); };
  const auto take = [](const char* column, size_t) {
    return std::string(column) + " = excluded." + column;
  };
  // For kiln.host: insert (name, address, macaddress) values ($1, $2, $3), on conflict (name)
  // update the other two. The conflict clause needs a unique index on exactly the key columns.
  const std::string upsert = "insert into " + std::string(t.name) + " (" + joined(all, name) +
                             ") values (" + joined(all, mark) + ") on conflict (" +
                             joined(t.keys, name) + ") do update set " + joined(t.columns, take);
  for (const auto& [key, values] : after) {
    if (before) {
      const auto old = before->find(key);
      if (old != before->end() && old->second == values) continue;
    }
    // Keys first, then values, matching the column order in `all`.
    std::vector<std::string> row = key;
    row.insert(row.end(), values.begin(), values.end());
    if (!runWith(connection, upsert, row, error)) return false;
  }
  return true;
}

}  // namespace

FarmDbWriter::FarmDbWriter(std::string conninfo) : _conninfo(std::move(conninfo)) {}

FarmDbWriter::~FarmDbWriter() {
  // The thread must have ended before the connection it uses is closed.
  stop();
  if (_connection) PQfinish(_connection);
}

bool FarmDbWriter::connect(std::string& error) {
  // PQstatus gives the last known state without asking the server, so a lost connection shows only
  // after a statement has failed.
  if (_connection && PQstatus(_connection) == CONNECTION_OK) return true;
  // A failed connection object still has to be freed before it is replaced.
  if (_connection) PQfinish(_connection);
  _connection = PQconnectdb(_conninfo.c_str());
  if (PQstatus(_connection) == CONNECTION_OK) return true;
  error = PQerrorMessage(_connection);
  return false;
}

bool FarmDbWriter::sync(const DatabaseRows& rows, std::string& error) {
  if (_writtenOnce && rows == _written) return true;
  if (!connect(error)) return false;
  bool ok = run(_connection, "begin", error);
  // Once a step fails, `ok` keeps the remaining tables from being touched.
  for (const TableSpec& t : tables())
    ok = ok && syncTable(_connection, t, _writtenOnce ? &(_written.*t.rows) : nullptr, rows.*t.rows,
                         error);
  if (ok) ok = run(_connection, "commit", error);
  if (!ok) {
    // The rollback gets its own string so that the first error reaches the caller.
    std::string ignored;
    run(_connection, "rollback", ignored);
    _writtenOnce = false;
    return false;
  }
  // Remembered only after the commit, so the next differences start from what the database holds.
  _written = rows;
  _writtenOnce = true;
  return true;
}

// The farm must outlive the thread, and a running thread must be stopped before another start:
// assigning to a joinable std::thread terminates the program.
void FarmDbWriter::start(Farm& farm, int periodMs) {
  _stopping = false;
  _thread = std::thread([this, &farm, periodMs] {
    std::string lastError;
    while (!_stopping) {
      std::string error;
      // A repeated error is printed once; a success clears lastError, so the same error is
      // reported again later.
      if (!sync(farm.databaseRows(), error) && error != lastError)
        std::fprintf(stderr, "farmsim: farm database: %s", error.c_str());
      lastError = error;
      std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
    }
  });
}

void FarmDbWriter::stop() {
  // The flag is seen only between rounds, so the join can wait for a sync and a full period.
  // Calling this again, or without a start, does nothing more.
  _stopping = true;
  if (_thread.joinable()) _thread.join();
}

}  // namespace farmsim
