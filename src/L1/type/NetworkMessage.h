#pragma once

#include <QDataStream>
#include <QList>
#include <QVariant>

#include "type/KilnItemData.h"

namespace type {

// One message of the supervisor proxy service.
class NetworkMessage {
 public:
  enum Type : qint32 { jobUpdates = 0, jobRemovals = 1, workerUpdates = 2, workerRemovals = 3 };

  qint32 type = jobUpdates;
  KilnItemModelData updates;
  QList<QVariant> ids;  // keys of removed rows
  quint64 serial = 0;
};

// The catch-up form: serial, type, updates, ids. The application only reads messages; the
// writer serves the simulated farm and the tests.
QDataStream& operator>>(QDataStream& stream, NetworkMessage& message);
QDataStream& operator<<(QDataStream& stream, const NetworkMessage& message);

}  // namespace type
