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

// The pushed form, one message per WebSocket message: serial and type, then for updates the keys
// (a list of texts) followed by one item per key with no count of its own, for removals the ids.
QByteArray toPushed(const NetworkMessage& message);
// False, leaving message as it was, unless the bytes hold a whole message. A message of a type
// outside the four is read as its serial and type: nobody knows its payload.
bool fromPushed(const QByteArray& bytes, NetworkMessage& message);

// The proxy's optional scrambling, its own inverse: byte i is XORed with UTF-16 unit (i modulo
// the key's length) of the key, taken as its Latin-1 value and as 0 above U+00FF. An empty key
// changes nothing.
void scramble(QByteArray& bytes, const QString& key);

}  // namespace type
