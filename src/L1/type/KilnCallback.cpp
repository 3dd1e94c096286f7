/*
 * Streams a callback in one fixed field order that both operators must share; the numbers are
 * written as qint32, which fixes their width on the stream.
 */
#include "type/KilnCallback.h"

#include "type/stream/DataStream.h"

namespace type {

QDataStream& operator<<(QDataStream& stream, const KilnCallback& callback) {
  stream::writeAll(stream, callback.ready, callback.triggers, callback.code, callback.language,
                   qint32(callback.id), qint32(callback.count));
  return stream;
}

QDataStream& operator>>(QDataStream& stream, KilnCallback& callback) {
  return stream::readWhole(stream, callback, [&stream](KilnCallback& c) {
    stream::readAll(stream, c.ready, c.triggers, c.code, c.language, c.id, c.count);
  });
}

}  // namespace type
