#include "type/NetworkMessage.h"

#include "type/stream/DataStream.h"

namespace type {

QDataStream& operator>>(QDataStream& stream, NetworkMessage& message) {
  return stream::readWhole(stream, message, [&stream](NetworkMessage& m) {
    qint64 serial = 0;
    stream::readAll(stream, serial, m.type, m.updates, m.ids);
    m.serial = quint64(serial);
  });
}

QDataStream& operator<<(QDataStream& stream, const NetworkMessage& message) {
  stream::writeAll(stream, qint64(message.serial), message.type, message.updates, message.ids);
  return stream;
}

}  // namespace type
