#include "FarmDbWriter.h"

#include <libpq-fe.h>

#include <chrono>
#include <cstdio>

namespace farmsim {

namespace {

bool run(PGconn* connection, const char* sql, std::string& error) {
  PGresult* result = PQexec(connection, sql);
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok) error = PQerrorMessage(connection);
  PQclear(result);
  return ok;
}

}  // namespace

FarmDbWriter::FarmDbWriter(std::string conninfo) : _conninfo(std::move(conninfo)) {}

FarmDbWriter::~FarmDbWriter() {
  stop();
  if (_connection) PQfinish(_connection);
}

bool FarmDbWriter::connect(std::string& error) {
  if (_connection && PQstatus(_connection) == CONNECTION_OK) return true;
  if (_connection) PQfinish(_connection);
  _connection = PQconnectdb(_conninfo.c_str());
  if (PQstatus(_connection) == CONNECTION_OK) return true;
  error = PQerrorMessage(_connection);
  return false;
}

bool FarmDbWriter::sync(const std::vector<InstanceRow>& rows, std::string& error) {
  if (_writtenOnce && rows == _written) return true;
  if (!connect(error)) return false;
  bool ok = run(_connection, "begin", error) && run(_connection, "delete from kiln.subjob", error);
  for (size_t i = 0; ok && i < rows.size(); ++i) {
    const InstanceRow& row = rows[i];
    const std::string values[4] = {std::to_string(row.jobid), std::to_string(row.id),
                                   std::to_string(row.address), std::to_string(row.status)};
    const char* params[4] = {values[0].c_str(), values[1].c_str(), values[2].c_str(),
                             values[3].c_str()};
    PGresult* result = PQexecParams(
        _connection, "insert into kiln.subjob (jobid, id, address, status) values ($1, $2, $3, $4)",
        4, nullptr, params, nullptr, nullptr, 0);
    ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok) error = PQerrorMessage(_connection);
    PQclear(result);
  }
  if (ok) ok = run(_connection, "commit", error);
  if (!ok) {
    std::string ignored;
    run(_connection, "rollback", ignored);
    return false;
  }
  _written = rows;
  _writtenOnce = true;
  return true;
}

void FarmDbWriter::start(Farm& farm, int periodMs) {
  _stopping = false;
  _thread = std::thread([this, &farm, periodMs] {
    std::string lastError;
    while (!_stopping) {
      std::string error;
      if (!sync(farm.instances(), error) && error != lastError)
        std::fprintf(stderr, "farmsim: farm database: %s", error.c_str());
      lastError = error;
      std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
    }
  });
}

void FarmDbWriter::stop() {
  _stopping = true;
  if (_thread.joinable()) _thread.join();
}

}  // namespace farmsim
