/*
 * Passes the farm's changes on to the proxy service as batched network messages and, when a
 * database writer is given, syncs the farm's tables to it first. A change notification only queues
 * a flush on the event loop of _context; the flush then takes everything that has gathered since
 * the last one.
 */
#include "ProxyFeed.h"

#include <QMetaObject>
#include <algorithm>
#include <cstdio>

// The farm names a field after a word Qt takes as a keyword.
#pragma push_macro("slots")
#undef slots
#include "Farm.h"
#include "FarmDbWriter.h"
#pragma pop_macro("slots")
#include "ProxyService.h"
#include "farm/JobListRow.h"
#include "farm/RecordConversion.h"
#include "type/NetworkMessage.h"

namespace farmsim {

namespace {

using Kind = FarmChange::Kind;
using type::NetworkMessage;

qint32 messageType(Kind kind) {
  switch (kind) {
    case Kind::kJobChanged:
      return NetworkMessage::jobUpdates;
    case Kind::kJobRemoved:
      return NetworkMessage::jobRemovals;
    case Kind::kWorkerChanged:
      return NetworkMessage::workerUpdates;
    case Kind::kWorkerRemoved:
      return NetworkMessage::workerRemovals;
  }
  return NetworkMessage::jobUpdates;
}

// Adds the change to the message of its type.
void add(FarmChange& change, NetworkMessage& message) {
  switch (change.kind) {
    case Kind::kJobChanged:
      message.updates.insert(QString::number(change.jobid),
                             farm::jobListRow(farm::zxJobToKilnJob(change.job.get())));
      break;
    case Kind::kWorkerChanged: {
      message.updates.insert(QString::fromStdString(change.worker),
                             farm::workerListRow(farm::zxHostToKilnWorker(change.host.get())));
      break;
    }
    case Kind::kJobRemoved:
      message.ids.append(change.jobid);
      break;
    case Kind::kWorkerRemoved:
      message.ids.append(QString::fromStdString(change.worker));
      break;
  }
}

}  // namespace

ProxyFeed::ProxyFeed(Farm& farm, ProxyService& service, int batch, FarmDbWriter* database)
    : _farm(farm), _service(service), _batch(std::max(batch, 1)), _database(database) {
  _farm.onChange([this] {
    // The exchange keeps at most one flush queued, however many changes are notified before it
    // runs.
    if (!_scheduled.exchange(true))
      QMetaObject::invokeMethod(
          &_context, [this] { flush(); }, Qt::QueuedConnection);
  });
  flush();  // what changed before the service came up
}

// The callback captures this, so it is taken back before the members it uses are destroyed.
ProxyFeed::~ProxyFeed() {
  _farm.onChange(nullptr);  // queued wake-ups go with _context
}

void ProxyFeed::flush() {
  // Cleared before the changes are taken: a change arriving later queues another flush, where
  // clearing afterwards could leave it waiting unnoticed.
  _scheduled = false;
  DatabaseRows tables;
  std::vector<FarmChange> changes = _farm.takeChanges(_database ? &tables : nullptr);
  if (_database) {
    std::string error;
    // A failure that repeats with the same text is printed once, not on every flush.
    if (!_database->sync(tables, error) && error != _databaseError)
      std::fprintf(stderr, "farmsim: farm database: %s", error.c_str());
    _databaseError = error;
  }
  NetworkMessage message;
  int rows = 0;
  auto publish = [&] {
    if (rows) _service.publish(std::move(message));
    // The moved-from message is replaced, so the next batch starts empty.
    message = NetworkMessage();
    rows = 0;
  };
  for (FarmChange& change : changes) {
    const qint32 type = messageType(change.kind);
    // A message holds one type and at most _batch changes, in their original order. With a batch
    // of 2, three job updates and then a removal go out as messages of 2, 1 and 1.
    if (rows && (type != message.type || rows >= _batch)) publish();
    message.type = type;
    add(change, message);
    ++rows;
  }
  // Sends the last, partly filled message; without changes it does nothing.
  publish();
}

}  // namespace farmsim
