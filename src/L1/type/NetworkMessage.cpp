/*
 * Reads and writes proxy messages in two layouts that cannot stand in for each other. The stream
 * operators carry both the updates and the ids whatever the type, while toPushed and fromPushed
 * let the type decide which payload follows. scramble works on finished bytes, apart from either
 * layout.
 */
#include "type/NetworkMessage.h"

#include "type/stream/DataStream.h"

namespace type {

QDataStream& operator>>(QDataStream& stream, NetworkMessage& message) {
  return stream::readWhole(stream, message, [&stream](NetworkMessage& m) {
    // The serial travels as a signed number of the same 64 bits; the largest unsigned value goes
    // out as -1 and the cast back restores it.
    qint64 serial = 0;
    stream::readAll(stream, serial, m.type, m.updates, m.ids);
    m.serial = quint64(serial);
  });
}

QDataStream& operator<<(QDataStream& stream, const NetworkMessage& message) {
  stream::writeAll(stream, qint64(message.serial), message.type, message.updates, message.ids);
  return stream;
}

QByteArray toPushed(const NetworkMessage& message) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  stream::prepare(out);
  stream::writeAll(out, qint64(message.serial), message.type);
  switch (message.type) {
    case NetworkMessage::jobUpdates:
    case NetworkMessage::workerUpdates:
      // keys() and the loop below both follow the map's ascending key order, so the n-th item
      // belongs to the n-th key.
      stream::write(out, message.updates.keys());
      for (const KilnItemData& item : message.updates) out << item;
      break;
    case NetworkMessage::jobRemovals:
    case NetworkMessage::workerRemovals:
      stream::write(out, message.ids);
      break;
    default:
      break;
  }
  return bytes;
}

bool fromPushed(const QByteArray& bytes, NetworkMessage& message) {
  QDataStream in(bytes);
  stream::prepare(in);
  stream::readWhole(in, message, [&in](NetworkMessage& m) {
    qint64 serial = 0;
    stream::readAll(in, serial, m.type);
    m.serial = quint64(serial);
    // Rows that m already holds are dropped first, so afterwards only the collection that belongs
    // to the type can be filled.
    m.updates.clear();
    m.ids.clear();
    switch (m.type) {
      case NetworkMessage::jobUpdates:
      case NetworkMessage::workerUpdates: {
        QList<QString> keys;
        stream::read(in, keys);
        for (const QString& key : keys) {
          KilnItemData item;
          in >> item;
          // Stops at the first item that cannot be read, before it gets into the map; the stream's
          // status then makes the result false.
          if (in.status() != QDataStream::Ok) return;
          m.updates.insert(key, std::move(item));  // a key given twice keeps its later item
        }
        break;
      }
      case NetworkMessage::jobRemovals:
      case NetworkMessage::workerRemovals:
        stream::read(in, m.ids);
        break;
      default:
        break;
    }
  });
  return in.status() == QDataStream::Ok;
}

void scramble(QByteArray& bytes, const QString& key) {
  // Without this return the modulo below would divide by a length of 0.
  if (key.isEmpty()) return;
  QByteArray units(key.size(), 0);
  for (qsizetype i = 0; i < key.size(); ++i) {
    const char16_t unit = key.at(i).unicode();
    // Bytes that meet a 0 unit stay as they are. With the key "ab" the bytes are XORed with a, b,
    // a, b and so on.
    units[i] = unit > 0xFF ? char(0) : char(unit);
  }
  const qsizetype n = units.size();
  char* data = bytes.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) data[i] ^= units[i % n];
}

}  // namespace type
